# Sourced by tools/sanitize.sh and tools/fuzz-rates.sh, after both set ASAN_OPTIONS: the ASan
# options of the libFuzzer runs. Their quarantine of freed memory is 64 MiB, not ASan's 256 MiB
# (an ASAN_OPTIONS that names its own is kept): it still holds the frees of some hundreds of
# inputs of the costliest target, far more than one input's, and past it each input reuses
# memory already in place where it would fault in fresh pages, a quarter of the time a deeply
# nested settings file takes. The tests keep ASan's defaults.
fuzz_asan_options=$ASAN_OPTIONS
case ":$fuzz_asan_options:" in
  *:quarantine_size_mb=*) ;;
  *) fuzz_asan_options="${fuzz_asan_options:+$fuzz_asan_options:}quarantine_size_mb=64" ;;
esac
export fuzz_asan_options
