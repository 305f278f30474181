# Shared by run.sh and test.sh: installs the Debian packages that are missing, then
# configures and builds Tavorne in build/.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
packages=(build-essential cmake ninja-build qt6-base-dev libcups2-dev qt6-translations-l10n libgmock-dev libgtest-dev fonts-liberation2 poppler-utils desktop-file-utils appstream shared-mime-info libglib2.0-bin librsvg2-bin lintian)

install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build_tavorne [TARGET...]: configures build/ and builds the targets given (all without any).
build_tavorne() {
    cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVORNE_BUILD_TESTS=ON
    local targets=()
    for t in "$@"; do targets+=(--target "$t"); done
    cmake --build "$top/build" --parallel "$(nproc)" "${targets[@]}"
}
