# shellcheck shell=bash
# Sourced by every script: moves to the top of the checkout, and knows how to install and build.

set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

cores=$(nproc)

announce() {
    printf '== %s\n' "$*" >&2
}

# Installs what is lacking of the named groups of scripts/lib/packages.txt.
need_packages() {
    local wanted package missing=() as_root=()
    wanted=$(awk -v groups=" $* " 'index(groups, " " $1 " ") { for (i = 2; i <= NF; i++) print $i }' \
        scripts/lib/packages.txt | sort -u)
    if ! command -v dpkg-query >/dev/null; then
        announce "Not a Debian system; assuming the equivalents of: ${wanted//$'\n'/ }"
        return
    fi
    for package in $wanted; do
        [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || missing+=("$package")
    done
    ((${#missing[@]})) || return 0

    announce "Installing ${missing[*]}"
    ((EUID == 0)) || as_root=(sudo)
    "${as_root[@]}" apt-get update -qq >&2
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# Runs a command and shows its output only when it fails.
quietly() {
    local output
    output=$("$@" 2>&1) || { printf '%s\n' "$output" >&2; return 1; }
}

# configure PRESET [CMAKE-OPTION...]
configure() {
    quietly cmake --preset "$@"
}

# build PRESET [TARGET...]
build() {
    announce "Building in build/$1"
    cmake --build --preset "$1" --target "${@:2}" -- --quiet >&2
}

# run_tests PRESET [CTEST-OPTION...]
run_tests() {
    ctest --parallel "$cores" --progress --preset "$@"
}
