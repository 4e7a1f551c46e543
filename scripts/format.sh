#!/usr/bin/env bash
# Formats every C++ file of the repository with clang-format and the rules
# in .clang-format; with --check, changes nothing and fails when a file is not
# formatted (CI runs it so). Skipped, saying so, without clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null 2>&1; then
  echo "format: SKIPPED - clang-format not found"
  exit 0
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.inl')
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run --Werror "${files[@]}"
  echo "format: ${#files[@]} files formatted as .clang-format says"
else
  clang-format -i "${files[@]}"
fi
