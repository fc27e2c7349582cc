#!/usr/bin/env bash
# Renders the architecture diagram (docs/architecture.dot, Graphviz) into
# docs/img/architecture.png. Run again after changing the .dot file.
set -euo pipefail
cd "$(dirname "$0")/.."
dot -Tpng -Gdpi=96 docs/architecture.dot -o docs/img/architecture.png
echo "docs/img/architecture.png"
