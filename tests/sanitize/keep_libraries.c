/* Linked into every program of the sanitizer build: shared libraries stay loaded to the end, so
 * that LeakSanitizer, which looks at the end, sees what their globals still hold and can name the
 * library a leak comes from. The GL driver is otherwise unloaded at exit and its allocations show as
 * leaks of an unknown module. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
