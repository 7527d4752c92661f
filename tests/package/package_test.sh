#!/usr/bin/env bash
# The Debian package as a user meets it: installs it with dpkg, runs
# quillmark from PATH on the sample installation and compares the report,
# reads both manual pages with man, finds the README, the news, the MIT
# licence and the sample installation the manual page names (and runs the
# report on it), completes the companion's command line through
# bash-completion, purges the package and checks that nothing it installed
# is left. Needs root (sudo when not root); refuses to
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
echo "documents, licence and examples: ok"

# bash-completion finds the completion by the command's name, and it
# completes commands, options and file names.
completion=/usr/share/bash-completion/completions/quillmark-control
[ -f "$completion" ] || fail "$completion is missing"
if [ -f /usr/share/bash-completion/bash_completion ]; then
  completed=$(cd "$doc/examples" && bash -c '
    source /usr/share/bash-completion/bash_completion
    __load_completion quillmark-control || exit 1
    function=$(complete -p quillmark-control | sed -n "s/.*-F \([^ ]*\).*/\1/p")
    complete_words() {
      COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
      COMPREPLY=()
      "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
      echo "${COMPREPLY[*]}"
    }
    complete_words quillmark-control wr
    complete_words quillmark-control companies F.DAT --d
    complete_words quillmark-control list CONTROLE
    complete_words quillmark-control help li
  ' 2>&1) || fail "bash-completion does not load $completion: $completed"
  [ "$completed" = $'write\n--deleted\nCONTROLE.OVL\nlist' ] ||
    fail "quillmark-control completes as:"$'\n'"$completed"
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
