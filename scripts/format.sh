#!/usr/bin/env bash
# Formats every C++ file of the repository with clang-format and the rules
# in .clang-format; with --check, changes nothing and fails when a file is not
# formatted (CI runs it so). The files are found with or without git
# (scripts/tree_files.sh); finding none fails. Without clang-format it is
# skipped, saying so, except under CI (CI set), where that fails.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null 2>&1; then
  if [ -n "${CI:-}" ]; then
    echo "format: FAILED - clang-format not found, and CI needs it"
    exit 1
  fi
  echo "format: SKIPPED - clang-format not found"
  exit 0
fi
mapfile -d '' -t files < <(scripts/tree_files.sh -0 '*.cpp' '*.h' '*.inl')
if [ "${#files[@]}" = 0 ]; then
  echo "format: FAILED - no C++ file found"
  exit 1
fi
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run --Werror "${files[@]}"
  echo "format: ${#files[@]} files formatted as .clang-format says"
else
  clang-format -i "${files[@]}"
fi
