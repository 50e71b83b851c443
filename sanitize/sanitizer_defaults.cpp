// The sanitizer runtimes ask these functions for their defaults before main. An option given in
// ASAN_OPTIONS, LSAN_OPTIONS or UBSAN_OPTIONS still wins over what is returned here.

extern "C" {

// Stack use after return catches a pass that keeps a view of a text that has gone; the
// initialisation order checks catch the module-level picture and stack being used too early.
const char* __asan_default_options() {
  return "detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:"
         "detect_leaks=1:abort_on_error=0";
}

const char* __ubsan_default_options() {
  return "print_stacktrace=1:halt_on_error=1";
}

// The suppressions are only for leaks that belong to libraries we do not build; see the file.
const char* __lsan_default_options() {
  return "suppressions=" OBLAST_LSAN_SUPPRESSIONS;
}

}  // extern "C"
