// fontconfig loses a few bytes while it parses the host's configuration, unreachable from
// anything we hold; LeakSanitizer would fail every test binary that matches a font (and every
// child process of a test that exits holding one).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
