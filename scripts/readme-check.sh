#!/usr/bin/env bash
# The README names the repository's files and folders for a newcomer to find: each one it names
# must be there. Fails, listing them, when a file it names has moved or gone.
set -euo pipefail
cd "$(dirname "$0")/.."

top=$(git ls-files 2>/dev/null | cut -d/ -f1 | sort -u | paste -sd'|' || true)
[[ -n $top ]] || top=$(ls | paste -sd'|')
missing=()
while IFS= read -r name; do
    # Placeholders (FOLDER, CODENAME, <uid>) name no one file.
    [[ $name =~ [A-Z]{4,}|\< ]] && continue
    # A glob names the files it matches: at least one must be there.
    compgen -G "$name" >/dev/null || missing+=("$name")
done < <(grep -o '`[^` ]*`' README.md | tr -d '`' | grep -E "^($top)/" | sort -u)

if [[ ${#missing[@]} -gt 0 ]]; then
    echo "README.md names what is not in the repository:" >&2
    printf '  %s\n' "${missing[@]}" >&2
    exit 1
fi
