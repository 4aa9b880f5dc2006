#!/usr/bin/env bash
# Configures and builds everything into ./build (Release); arguments go to
# the configure step (scripts/test.sh turns warnings into errors).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$root/build" --parallel "$(nproc)"
