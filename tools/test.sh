#!/bin/bash
# Installs what is missing, builds the Windows program and the native checks, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-dependencies.sh

cmake --preset windows
cmake --build --preset windows
ctest --preset windows

cmake --preset native
cmake --build --preset native
ctest --preset native
