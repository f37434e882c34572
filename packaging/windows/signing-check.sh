# Sourced by scripts/release and scripts/dev-signing-certificate: the organisation that marks the
# throw-away signing certificates that scripts/dev-signing-certificate makes, and
# windows_signing_refusal, which prints why a Windows release must not be made with the given
# certificate for the given release host, or nothing when it may.
DEV_SIGNING_ORGANISATION="Lucidra development signing"

# A release host on this machine (localhost, 127.0.0.0/8, [::1]) is a development one.
is_development_host() {
  local host=${1#*://}
  host=${host%%/*}
  host=${host##*@}
  [[ $host =~ ^(localhost|127\.[0-9]+\.[0-9]+\.[0-9]+|\[::1\])(:[0-9]+)?$ ]]
}

# windows_signing_refusal BASE_URL CERTIFICATE PASSWORD_FILE (the last two may be empty)
windows_signing_refusal() {
  local base_url=$1 certificate=$2 password_file=$3 names
  is_development_host "$base_url" && return
  if [ -z "$certificate" ]; then
    echo "a Windows release for $base_url must be signed: give --sign-cert and --sign-password-file"
    return
  fi
  names=$(openssl pkcs12 -in "$certificate" -passin "file:$password_file" -nokeys -clcerts 2>/dev/null |
          openssl x509 -noout -subject -issuer -nameopt RFC2253 2>/dev/null) ||
    { echo "cannot read the signing certificate $certificate with its password"; return; }
  case "$names" in
    *"O=$DEV_SIGNING_ORGANISATION"*)
      echo "the signing certificate is a development one (scripts/dev-signing-certificate); a release for $base_url needs the publisher's own" ;;
  esac
}
