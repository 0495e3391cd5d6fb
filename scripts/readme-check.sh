#!/usr/bin/env bash
# The README is a newcomer's map, and this checks it against the code:
# - each repository file or folder it names must be there;
# - its dependency picture (the block after "Dependencies point one way") must be the includes'
#   picture: a module is the folder a source file lives in (app, state, view/core, ...), and each
#   `#include "..."` of one module's file of another module must be an edge the picture draws
#   directly, and each edge it draws must be used by at least one include.
# Fails, listing what differs.
set -euo pipefail
cd "$(dirname "$0")/.."

failed=0

# --- Named files ---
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
    failed=1
fi

# --- The dependency picture ---
# The product's code; tests, benchmarks and tools may include any of it.
roots=(app show catalogue ports state view platform)

# The picture's lines: "a, b -> c -> d" draws a -> c, b -> c and c -> d.
picture=$(awk '/^Dependencies point one way/ { found = 1; next }
               found && /^```/ { if (inside) exit; inside = 1; next }
               inside { print }' README.md)
if [[ -z $picture ]]; then
    echo "README.md: no dependency picture after \"Dependencies point one way\"" >&2
    exit 1
fi

declare -A drawn=()   # "from -> to" for each edge the picture draws
declare -A used=()    # "from -> to" for each edge an include uses, with one include that uses it
bad_names=()
while IFS= read -r line; do
    [[ -z ${line// /} ]] && continue
    previous=()
    rest=$line
    while :; do
        group=${rest%%->*}
        current=()
        IFS=',' read -ra names <<<"$group"
        for name in "${names[@]}"; do
            name=${name#"${name%%[![:space:]]*}"}
            name=${name%"${name##*[![:space:]]}"}
            [[ -n $name ]] || continue
            [[ -d $name ]] || bad_names+=("$name (in: $line)")
            current+=("$name")
        done
        for from in "${previous[@]}"; do
            for to in "${current[@]}"; do drawn["$from -> $to"]=1; done
        done
        previous=("${current[@]}")
        [[ $rest == *"->"* ]] || break
        rest=${rest#*->}
    done
done <<<"$picture"

while IFS= read -r found; do
    file=${found%%:*}
    target=${found#*\"}
    target=${target%%\"*}
    from=${file%/*}
    # A name without a folder is beside the including file.
    [[ $target == */* ]] || continue
    to=${target%/*}
    [[ $to == "$from" ]] && continue
    # Only the product's folders are modules of the picture.
    [[ " ${roots[*]} " == *" ${to%%/*} "* ]] || continue
    [[ -n ${used["$from -> $to"]:-} ]] || used["$from -> $to"]="$file includes $target"
done < <(grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' --include='*.h' \
    --include='*.cpp' "${roots[@]}" | sort)

undrawn=()
for edge in "${!used[@]}"; do
    [[ -n ${drawn[$edge]:-} ]] || undrawn+=("$edge (${used[$edge]})")
done
unused=()
for edge in "${!drawn[@]}"; do
    [[ -n ${used[$edge]:-} ]] || unused+=("$edge")
done

if [[ ${#bad_names[@]} -gt 0 ]]; then
    echo "README.md's dependency picture names what is no folder of the code:" >&2
    printf '  %s\n' "${bad_names[@]}" >&2
    failed=1
fi
if [[ ${#undrawn[@]} -gt 0 ]]; then
    echo "README.md's dependency picture lacks what the includes use:" >&2
    printf '  %s\n' "${undrawn[@]}" | sort >&2
    failed=1
fi
if [[ ${#unused[@]} -gt 0 ]]; then
    echo "README.md's dependency picture draws what no include uses:" >&2
    printf '  %s\n' "${unused[@]}" | sort >&2
    failed=1
fi
exit $failed
