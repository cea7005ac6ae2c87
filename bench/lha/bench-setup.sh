# Sourced by the comparison scripts, with build set: finds ymtool and lha_sample_data there,
# checks that the reference archiver named in $1 is installed, and makes a scratch folder
# (work) that goes on exit.
ymtool="$build/bin/ymtool"
sample="$build/bin/lha_sample_data"
for program in "$ymtool" "$sample"; do
    [[ -x "$program" ]] || { echo "missing $program (build ymtool and lha_sample_data)" >&2; exit 1; }
done
command -v "$1" >/dev/null || { echo "$1 is not installed" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
