#!/usr/bin/env bash
# Installs everything the build and the tests need on a Debian 12 machine.
# Idempotent: does nothing (and prints nothing) when every package is present.
set -euo pipefail

packages=(
  g++-mingw-w64-i686 mingw-w64-i686-dev mingw-w64-tools binutils-mingw-w64-i686
  libwine-dev wine wine32:i386 googletest cmake make
  unixodbc odbcinst libodbc2:i386 odbc-postgresql:i386 libsqliteodbc:i386
  odbc-postgresql libsqliteodbc
  postgresql sqlite3
  slapd ldap-utils python3-aiosmtpd dovecot-imapd openssl
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${#missing[@]} packages (${missing[*]}); this takes a few minutes" >&2
export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
# Preseed slapd so it installs without asking; its system service is never used.
echo "slapd slapd/no_configuration boolean true" | debconf-set-selections
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
# The tests start their own servers; stop any that the packages started.
for s in postgresql slapd dovecot; do
  (service "$s" stop >/dev/null 2>&1 || true)
done
