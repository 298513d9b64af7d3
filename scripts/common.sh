# Shared by the scripts (sourced): the number of build and test jobs, TAVRO_JOBS or every core.
tavro_jobs() {
    local jobs="${TAVRO_JOBS:-$(nproc)}"
    if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
        echo "$(basename "$0"): TAVRO_JOBS must be a number of jobs above 0, not \"$jobs\"" >&2
        return 1
    fi
    echo "$jobs"
}

# Makes Debian's source packages of the installed release reachable for apt-get source
# (a deb-src entry of its own), unless the package named is already.
tavro_deb_src() {
    local list=/etc/apt/sources.list.d/tavro-deb-src.sources sudo=""
    [ "$(id -u)" = 0 ] || sudo=sudo
    apt-get source --print-uris "$1" >/dev/null 2>&1 && return 0
    . /etc/os-release
    $sudo tee "$list" >/dev/null <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: ${VERSION_CODENAME}
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    $sudo apt-get update
}
