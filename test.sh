#!/usr/bin/env bash
# Installs what is missing, builds every test (and the benchmarks, which are run
# by hand: build/test/bench/bench_*) and runs the tests headless with CTest.
# Exits non-zero on any build or test failure.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
./scripts/install_deps.sh
werror=OFF
if [ -n "${CI:-}" ]; then werror=ON; fi
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DPELVOR_BUILD_TESTS=ON -DPELVOR_BUILD_BENCH=ON -DPELVOR_WERROR=$werror >/dev/null
cmake --build build/test
export QT_QPA_PLATFORM=offscreen
statut=0
ctest --test-dir build/test --output-on-failure -j "$(nproc)" "$@" || statut=$?
# A skipped test counts as passed: its lines are said here, not only in the log.
sautes="$(grep -h '^SKIP ' build/test/Testing/Temporary/LastTest.log 2>/dev/null || true)"
if [ -n "$sautes" ]; then
  echo "Tests sautés :"
  printf '%s\n' "$sautes"
fi
exit "$statut"
