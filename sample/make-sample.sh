#!/usr/bin/env bash
# Rebuilds the sample installation in this directory with the project's own
# tool: the control file CONTROLE.OVL and the companies table FIRMAS.DAT.
#
#   sample/make-sample.sh [BUILD_DIR]      (BUILD_DIR defaults to build)
#
# Texts are written in code page 850, as the installation keeps them, and
# handed over as bytes (--bytes), so the locale changes nothing. The
# table's date is fixed, so a rebuild gives the same bytes.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
tool=$(cd "$build" 2>/dev/null && pwd)/quillmark-control
if [ ! -x "$tool" ]; then
  echo "make-sample.sh: no quillmark-control in $build; build it first (make build)" >&2
  exit 1
fi

export SOURCE_DATE_EPOCH=976752000   # 2000-12-14

# The bytes of a UTF-8 text in code page 850.
cp850() { printf '%s' "$1" | iconv -f UTF-8 -t CP850; }

cd "$here"

"$tool" write CONTROLE.OVL --force --bytes \
  NUMEMP=12 \
  "NOMEMP1001=$(cp850 'Contabilidade Andrade & Filhos Ltda')" \
  NVERSAO1=QM-2000-0457 \
  NO_HD=48213790 \
  NO_US1=5

# Record 3 is marked deleted: the report counts it all the same.
"$tool" companies FIRMAS.DAT --force --bytes --deleted 3 \
  "$(cp850 'Comércio de Ferragens São Jorge Ltda|São Paulo')" \
  "$(cp850 'Padaria Pão Dourado Ltda|Campinas')" \
  "$(cp850 'Transportadora Rio Verde S.A.|Goiânia')" \
  "$(cp850 'Distribuidora Nordeste de Alimentos|Recife')" \
  "$(cp850 'Oficina Mecânica Irmãos Souza|Belo Horizonte')" \
  "$(cp850 'Construtora Horizonte Azul Ltda|Curitiba')" \
  "$(cp850 'Farmácia Popular do Centro|Porto Alegre')"

"$tool" list CONTROLE.OVL
