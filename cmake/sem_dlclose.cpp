// Linked into our executables in the sanitizer build only: libraries stay
// mapped until the process ends. The leak check runs at exit, after the
// OpenGL dispatch library (glvnd) has unloaded the Mesa driver from its own
// destructor; what the driver still held then shows as "<unknown module>"
// allocations no suppression can name, and what the driver's globals kept
// looks leaked. Kept mapped, those globals still reach their memory.
// The executable exports it, so every library's calls come here first.
extern "C" int dlclose(void*) { return 0; }
