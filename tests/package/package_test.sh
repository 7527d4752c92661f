#!/usr/bin/env bash
# The Debian package as a user meets it: installs it with dpkg, runs
# quillmark from PATH on the sample installation and compares the report,
# reads both manual pages with man, finds the README, the news, the MIT
# licence and the sample installation the manual page names (and runs the
# report on it), runs the README's examples as an ordinary user, completes
# both programs' command lines through bash-completion, purges the package
# and checks that nothing it installed is left. Needs root (sudo when not root); refuses to
# run when the package is already installed, and purges it on every exit.
#   tests/package/package_test.sh PACKAGE.deb
set -euo pipefail

deb=$(realpath "$1")
here=$(cd "$(dirname "$0")/../.." && pwd)
package=quillmark
as_root=""
[ "$(id -u)" -ne 0 ] && as_root="sudo"

fail() { echo "package_test: $*" >&2; exit 1; }
installed() { dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -qv '^not-installed$'; }

[ -f "$deb" ] || fail "no package $deb (make deb builds it)"
installed && fail "$package is installed already; the test leaves that installation alone"

work=$(mktemp -d)
cleanup() {
  installed && $as_root dpkg --purge "$package" >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

# Minimal images drop manual pages and documents when packages are
# unpacked; this package's are asked for by name.
$as_root dpkg --path-include="/usr/share/man/man1/quillmark*" \
  --path-include="/usr/share/doc/$package/*" -i "$deb" </dev/null >/dev/null
[ "$(command -v quillmark)" = /usr/bin/quillmark ] || fail "quillmark is not on PATH as /usr/bin/quillmark"
echo "installed: $(dpkg-query -W -f='${Package} ${Version} ${Architecture}' "$package")"

# The report of the sample installation, byte for byte, in the C locale.
mkdir "$work/installation"
cp "$here/sample/CONTROLE.OVL" "$here/sample/FIRMAS.DAT" "$work/installation/"
status=0
(cd "$work/installation" && LC_ALL=C quillmark </dev/null >"$work/report") || status=$?
[ "$status" -eq 0 ] || fail "quillmark ended with status $status"
printf '%b' '\nNumero de Empresas:12\n \nNumero de Empresas cadastradas:    7\n \n' \
  'Empresa:Contabilidade Andrade & Filhos Ltda\nCopia: QM-2000-0457\n \n' \
  'Numero do HD:48213790\n \nNumero de Uus\0240rio:5\n \n \n \n ' >"$work/expected"
cmp "$work/expected" "$work/report" || fail "the report differs from the expected one"
for file in CONTROLE.OVL FIRMAS.DAT; do
  cmp -s "$here/sample/$file" "$work/installation/$file" || fail "$file changed"
done
[ "$(ls "$work/installation" | wc -l)" -eq 2 ] || fail "the run left files behind: $(ls "$work/installation")"
echo "report from PATH: ok"

version=$(dpkg-query -W -f='${Version}' "$package")
[ "$(quillmark-control --version)" = "quillmark-control $version" ] ||
  fail "quillmark-control --version is not the package's version $version"

for page in quillmark quillmark-control; do
  MANPAGER=cat MANWIDTH=80 man "$page" >"$work/$page.txt" 2>"$work/$page.err" </dev/null ||
    fail "man $page failed: $(cat "$work/$page.err")"
  grep -q '^NAME' "$work/$page.txt" || fail "man $page shows no NAME section"
  grep -q "^ *$page - " "$work/$page.txt" || fail "man $page does not name the program"
done
echo "manual pages: ok"

doc=/usr/share/doc/$package
for file in README.md.gz NEWS.gz copyright examples/CONTROLE.OVL examples/FIRMAS.DAT; do
  [ -f "$doc/$file" ] || fail "$doc/$file is missing"
done
grep -qx 'License: Expat' "$doc/copyright" && grep -q '^Copyright: .* the quillmark authors$' "$doc/copyright" ||
  fail "$doc/copyright does not give the MIT licence of the quillmark authors"
grep -q "$doc/examples" "$work/quillmark.txt" || fail "man quillmark does not name $doc/examples"
(cd "$doc/examples" && LC_ALL=C quillmark </dev/null >"$work/example-report") ||
  fail "quillmark fails on the sample installation in $doc/examples"
cmp -s "$work/expected" "$work/example-report" || fail "the report of $doc/examples differs"
zcat "$doc/NEWS.gz" | grep -q "^quillmark $version" || fail "NEWS holds nothing of $version"
schema=/usr/share/$package/inventory-line.schema.json
[ -f "$schema" ] || fail "$schema is missing"
grep -q '"report_exit"' "$schema" || fail "$schema does not describe the inventory's line"
echo "documents, licence, examples and schema: ok"

# The README's examples, as an ordinary user (uid 65534) in a home of its
# own: they copy the sample installation before the report runs there, and
# the inventory of the shipped copy says that the report would stop in it.
home=$work/home
mkdir "$home"
chmod 0711 "$work"
$as_root chown 65534:65534 "$home"
examples=$(zcat "$doc/README.md.gz" |
  awk '/^## Examples/ { section = 1 } section && /^```/ { if (block) exit; block = 1; next } block')
[ -n "$examples" ] || fail "the README has no examples section"
(cd "$home" && $as_root setpriv --reuid=65534 --regid=65534 --clear-groups \
  env -i HOME="$home" PATH=/usr/bin:/bin LC_ALL=C bash -euo pipefail -c "$examples" \
  </dev/null >"$work/examples.out" 2>&1) ||
  fail "the README's examples fail for an ordinary user:"$'\n'"$(cat "$work/examples.out")"
grep -q '^Numero de Empresas:12$' "$work/examples.out" ||
  fail "the README's examples print no report:"$'\n'"$(cat "$work/examples.out")"
grep -q 'FIRMAS.DAT cannot be opened for writing: permission denied$' "$work/examples.out" ||
  fail "the inventory of $doc/examples does not say that the report stops there"
[ -s "$home/quillmark-sample/sample.csv" ] || fail "the README's examples write no sample.csv"
echo "README examples as an ordinary user: ok"

# bash-completion finds each completion by the command's name: the
# companion's commands, options and file names, the report's switches with
# their values and its options.
completions=/usr/share/bash-completion/completions
for program in quillmark quillmark-control; do
  [ -f "$completions/$program" ] || fail "$completions/$program is missing"
done
if [ -f /usr/share/bash-completion/bash_completion ]; then
  completed=$(cd "$doc/examples" && bash -c '
    source /usr/share/bash-completion/bash_completion
    __load_completion quillmark-control && __load_completion quillmark || exit 1
    complete_words() {
      local function=$(complete -p "$1" | sed -n "s/.*-F \([^ ]*\).*/\1/p")
      COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
      COMPREPLY=()
      "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
      echo "${COMPREPLY[*]}"
    }
    complete_words quillmark-control wr
    complete_words quillmark-control companies F.DAT --d
    complete_words quillmark-control list CONTROLE
    complete_words quillmark-control help li
    complete_words quillmark-control inventory --format c
    complete_words quillmark //GT:s
    complete_words quillmark //NO
    complete_words quillmark --v
  ' 2>&1) || fail "bash-completion does not load the completions: $completed"
  [ "$completed" = $'write\n--deleted\nCONTROLE.OVL\nlist\ncsv\nstd\n//NOALERT\n--version' ] ||
    fail "the programs complete as:"$'\n'"$completed"
  echo "bash completion: ok"
else
  echo "bash completion: installed (bash-completion is missing here, so not run)"
fi

# Purged, every file the package listed is gone, and every directory it
# listed is gone too unless another package still owns it.
dpkg -L "$package" >"$work/owned"
$as_root dpkg --purge "$package" </dev/null >/dev/null
installed && fail "$package is still known to dpkg after the purge"
while IFS= read -r path; do
  [ "$path" = "/." ] && continue
  if [ -e "$path" ] || [ -L "$path" ]; then
    if [ -d "$path" ] && ! [ -L "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1; then
      continue
    fi
    fail "left behind after purge: $path"
  fi
done <"$work/owned"
echo "purge: nothing left behind"
