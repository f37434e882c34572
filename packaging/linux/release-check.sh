# Sourced by scripts/package and make-deb. release_refusal RELEASE PUBKEY prints why a build with
# these settings must not become a package, or nothing when it may: a development build, or one
# that trusts the development release key, would accept updates signed with a key whose secret
# half is public.
release_refusal() {
  local dev_key_file
  dev_key_file="$(dirname "${BASH_SOURCE[0]}")/../../devservice/keys/release-dev.pubkey.b64"
  case "$1" in
    ON|on|TRUE|true|1|YES|yes) ;;
    *) echo "release settings are required: this is a development configuration (LUCIDRA_RELEASE=${1:-OFF}), which trusts the development release key"; return ;;
  esac
  if [ -f "$dev_key_file" ] && [ "$2" = "$(head -n1 "$dev_key_file")" ]; then
    echo "release settings are required: LUCIDRA_UPDATE_PUBKEY is the development release key; give the release key"
  fi
}
