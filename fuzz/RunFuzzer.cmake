# Runs one fuzz target for a bounded time (CTest calls this; see CMakeLists.txt).
#   FUZZER  the target's program
#   SEEDS   the committed seed corpus, only read
#   WORK    a scratch folder: corpus/ collects new inputs, artifacts/ failures
# KRLC_FUZZ_SECONDS in the environment sets the time, 20 s when unset.
set(seconds 20)
if(DEFINED ENV{KRLC_FUZZ_SECONDS})
  set(seconds $ENV{KRLC_FUZZ_SECONDS})
endif()

file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/artifacts)
# libFuzzer writes new inputs into the first folder it is given. Inputs that
# run long (texts of megabytes) are tried less often, so the time goes to many
# short runs.
execute_process(
  COMMAND ${FUZZER} -max_total_time=${seconds} -timeout=20 -entropic_scale_per_exec_time=1
          -print_final_stats=1
          -artifact_prefix=${WORK}/artifacts/ ${WORK}/corpus ${SEEDS}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(GLOB found ${WORK}/artifacts/*)
  if(found)
    string(REPLACE ";" "\n  " found "${found}")
    message(FATAL_ERROR "${FUZZER} failed (${result}). Run it on the input it kept to see the fault again:\n  ${found}")
  endif()
  message(FATAL_ERROR "${FUZZER} failed (${result}) and kept no input; its output above says why.")
endif()
