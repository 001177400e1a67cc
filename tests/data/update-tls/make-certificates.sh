#!/usr/bin/env bash
# Makes the certificates of the updater's tests: a test authority with a server certificate for
# 127.0.0.1 signed by it, and a second authority whose server certificate the tests must refuse.
# The authorities' keys are thrown away; only the servers' keys are kept. Valid for 20 years.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
days=7305

make_authority() { # name subject
    openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days "$days" -subj "$2" \
        -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
        -keyout "$work/$1.key" -out "$1.pem" 2>/dev/null
}

make_server() { # name authority
    openssl req -newkey rsa:2048 -nodes -sha256 -subj "/CN=127.0.0.1" \
        -keyout "$1.key" -out "$work/$1.csr" 2>/dev/null
    printf 'basicConstraints=CA:FALSE\nsubjectAltName=DNS:127.0.0.1,IP:127.0.0.1,DNS:localhost\nextendedKeyUsage=serverAuth\n' \
        >"$work/$1.ext"
    openssl x509 -req -sha256 -days "$days" -in "$work/$1.csr" -CA "$2.pem" -CAkey "$work/$2.key" \
        -CAcreateserial -CAserial "$work/$2.srl" -extfile "$work/$1.ext" -out "$1.pem" 2>/dev/null
}

make_authority test-ca "/CN=Quorbel Update Test CA"
make_server server test-ca
make_authority other-ca "/CN=Some Other CA"
make_server other-server other-ca
rm -f other-ca.pem
