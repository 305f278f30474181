#!/usr/bin/env bash
# Checks that every C++ source and header of the repository is formatted by .clang-format
# (with the clang-format of Debian 12, installed when missing). Fails and lists the files
# that differ. With --fix, formats them instead.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing clang-format
cd "$top"
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
bad=()
for f in "${files[@]}"; do
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -ne 0 ]; then
    echo "Not formatted by .clang-format (run scripts/check-format.sh --fix):"
    printf '  %s\n' "${bad[@]}"
    exit 1
fi
echo "Formatting: ${#files[@]} files follow .clang-format."
