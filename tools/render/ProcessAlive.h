#pragma once

// Whether a process with this id is running on this machine (the platform's own question).
bool isProcessAlive (long long processId);

// This process's id, as the platform numbers processes.
long long currentProcessId();
