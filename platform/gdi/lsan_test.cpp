// fontconfig 2.14 loses a few bytes while it parses the host's configuration, unreachable from
// anything we hold; LeakSanitizer would fail every test binary that matches a font.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
