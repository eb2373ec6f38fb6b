// A JACK client for the Standalone's tests: it plays a known stereo signal into another client's
// inputs and records that client's outputs over the same cycles, as a guitarist's interface would
// feed and hear it. Usage:
//   jack-loop-client CLIENT PLAY.f32 RECORD.f32 FRAMES
// PLAY.f32 holds interleaved stereo 32-bit floats; RECORD.f32 gets FRAMES stereo frames. The
// client's existing connections (to the system ports) are replaced by ours first.

#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Shared between main and the JACK callback. main sizes both vectors before activating the client,
// so the callback never allocates; from arming until done is set, position and recorded are the
// callback's to write.
struct Loop
{
    jack_port_t* play[2] {};
    jack_port_t* record[2] {};
    std::vector<float> played;     // interleaved stereo
    std::vector<float> recorded;   // interleaved stereo, preallocated
    size_t frames = 0;
    size_t position = 0;
    std::atomic<bool> armed { false };
    std::atomic<bool> done { false };
};

// Called by JACK once per cycle on its own thread. Returning 0 keeps the client running.
int process (jack_nframes_t count, void* context)
{
    auto& loop = *static_cast<Loop*> (context);
    float* out[2];
    const float* in[2];
    for (int c = 0; c < 2; ++c)
    {
        // Fetched anew in each call, as JACK's port buffers are only valid for the current cycle.
        out[c] = static_cast<float*> (jack_port_get_buffer (loop.play[c], count));
        in[c] = static_cast<const float*> (jack_port_get_buffer (loop.record[c], count));
    }
    for (jack_nframes_t i = 0; i < count; ++i)
    {
        // Decided per frame, so a run can start or end in the middle of a cycle.
        const bool running = loop.armed.load (std::memory_order_relaxed) && loop.position < loop.frames;
        const size_t at = loop.position;
        for (int c = 0; c < 2; ++c)
        {
            // Silence is written explicitly once the material runs out, while recording goes on to
            // catch what still rings. With 100 frames (200 floats), frame 99 plays as 199 < 200,
            // and frame 100 gives 0 as 201 is not.
            out[c][i] = running && 2 * at + 1 < loop.played.size() ? loop.played[2 * at + static_cast<size_t> (c)] : 0.0f;
            if (running)
                loop.recorded[2 * at + static_cast<size_t> (c)] = in[c][i];
        }
        if (running && ++loop.position == loop.frames)
            loop.done.store (true);
    }
    return 0;
}

// Polls up to 300 times, 100 ms apart, so the other client has about 30 seconds to start and
// register its ports.
bool waitForPort (jack_client_t* client, const std::string& name)
{
    for (int attempt = 0; attempt < 300; ++attempt)
    {
        if (jack_port_by_name (client, name.c_str()) != nullptr)
            return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }
    return false;
}

// The port must exist already; main waits for it first.
void disconnectAll (jack_client_t* client, const std::string& name)
{
    auto* port = jack_port_by_name (client, name.c_str());
    if (const char** connections = jack_port_get_all_connections (client, port))
    {
        // The list ends with a null pointer. jack_disconnect takes the source first and the
        // destination second, so the order depends on which side this port is.
        for (const char** other = connections; *other != nullptr; ++other)
            if (jack_port_flags (port) & JackPortIsInput)
                jack_disconnect (client, *other, name.c_str());
            else
                jack_disconnect (client, name.c_str(), *other);
        // The caller owns the list, and JACK's own function has to free it.
        jack_free (connections);
    }
}

int fail (const std::string& why)
{
    std::cerr << "jack-loop-client: " << why << "\n";
    return 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 5)
        return fail ("usage: jack-loop-client CLIENT PLAY.f32 RECORD.f32 FRAMES");
    const std::string target = argv[1];
    Loop loop;
    {
        std::ifstream file (argv[2], std::ios::binary);
        std::vector<char> bytes ((std::istreambuf_iterator<char> (file)), {});
        // Whole floats only: a file of 10 bytes gives 2 floats, and the last 2 bytes are dropped.
        loop.played.assign (bytes.size() / sizeof (float), 0.0f);
        std::copy (bytes.begin(), bytes.begin() + static_cast<long> (loop.played.size() * sizeof (float)),
                   reinterpret_cast<char*> (loop.played.data()));
    }
    loop.frames = static_cast<size_t> (std::strtoul (argv[4], nullptr, 10));
    loop.recorded.assign (2 * loop.frames, 0.0f);

    jack_status_t status {};
    // With this option the call fails when no server is running instead of starting one.
    jack_client_t* client = jack_client_open ("torvell-test-loop", JackNoStartServer, &status);
    if (client == nullptr)
        return fail ("no JACK server answers");
    const char* names[2][2] = { { "play_1", "play_2" }, { "record_1", "record_2" } };
    for (int c = 0; c < 2; ++c)
    {
        loop.play[c] = jack_port_register (client, names[0][c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        loop.record[c] = jack_port_register (client, names[1][c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    }
    // The callback has to be set before activation, and ports can only be connected once the
    // client is active.
    jack_set_process_callback (client, process, &loop);
    if (jack_activate (client) != 0)
        return fail ("cannot activate");

    // JACK may have altered the requested name to keep it unique, so the port names below use the
    // one it gave.
    const std::string self = jack_get_client_name (client);
    // Counts from 1 to match the target's port names; our own name table is indexed with c - 1.
    for (int c = 1; c <= 2; ++c)
    {
        const auto input = target + ":in_" + std::to_string (c);
        const auto output = target + ":out_" + std::to_string (c);
        if (! waitForPort (client, input) || ! waitForPort (client, output))
            return fail (target + " has no ports in_" + std::to_string (c) + " and out_" + std::to_string (c));
        // JACK mixes everything connected to an input, so a leftover source would be added to the
        // test signal.
        disconnectAll (client, input);
        disconnectAll (client, output);
        if (jack_connect (client, (self + ":" + names[0][c - 1]).c_str(), input.c_str()) != 0
            || jack_connect (client, output.c_str(), (self + ":" + names[1][c - 1]).c_str()) != 0)
            return fail ("cannot connect to " + target);
    }
    // Armed only once both channels are connected, so the start of the material is not lost.
    loop.armed.store (true);
    // 1200 waits of 50 ms: gives up after about 60 seconds, so the recording has to be shorter
    // than that.
    for (int waited = 0; ! loop.done.load() && waited < 1200; ++waited)
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    // Stops the callback before the recording is read and before loop goes out of scope.
    jack_deactivate (client);
    jack_client_close (client);
    if (! loop.done.load())
        return fail ("the recording did not finish");

    std::ofstream out (argv[3], std::ios::binary);
    out.write (reinterpret_cast<const char*> (loop.recorded.data()), static_cast<std::streamsize> (loop.recorded.size() * sizeof (float)));
    return out.good() ? 0 : fail ("cannot write the recording");
}
