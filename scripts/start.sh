#!/usr/bin/env bash
# Builds Velquist and starts its window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
scripts/build.sh
exec "${VELQUIST_BUILD_DIR:-build}/velquist" "$@"
