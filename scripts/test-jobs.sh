#!/usr/bin/env bash
# Prints how many tests CTest runs at a time: LUMAREST_TEST_JOBS when set,
# else four, or fewer where the machine has fewer cores (each GUI test is a
# window with web processes of its own; on two cores four at once starved
# each other past their time limits).
cores=$(nproc)
echo "${LUMAREST_TEST_JOBS:-$((cores < 4 ? cores : 4))}"
