// Anchor for the engine resource library; the generated tables and texts sit beside it.
namespace torvell::resources
{
int engineResourcesVersion() { return 1; }
}
