#!/usr/bin/env bash
# Prints the files of the repository, one a line relative to its top (with
# -0, each ended by a NUL byte): git's list (tracked files and new ones that
# .gitignore does not exclude) in a git work tree, else every file outside
# .git and the build folders (build*/ and out/, as .gitignore says), so an
# exported tree is found whole too. Further arguments are patterns of file
# names ('*.cpp'); without them every file is printed. Only files that exist
# are printed.
#
#   scripts/tree_files.sh -0 '*.cpp' '*.h'
set -euo pipefail
cd "$(dirname "$0")/.."
end='\n'
if [ "${1:-}" = "-0" ]; then
  end='\0'
  shift
fi
list() {
  if [ -e .git ] && command -v git >/dev/null 2>&1 &&
    git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard -- "$@"
  else
    local names=()
    for pattern in "$@"; do
      names+=(${names[0]+-o} -name "$pattern")
    done
    find . \( -path ./.git -o -path './build*' -type d -o -path ./out -type d \) -prune -o \
      -type f ${names[0]+\(} "${names[@]}" ${names[0]+\)} -print0 | sed -z 's|^\./||'
  fi
}
list "$@" | sort -zu | while IFS= read -r -d '' file; do
  if [ -f "$file" ]; then printf "%s$end" "$file"; fi
done
