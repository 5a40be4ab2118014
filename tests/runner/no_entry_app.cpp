// A library that is not the app: it loads, but has no entry point.
extern "C" __attribute__((visibility("default"))) int velora_something_else() { return 0; }
