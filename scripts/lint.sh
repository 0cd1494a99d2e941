#!/usr/bin/env bash
# The linters, run by CI before anything is built: shellcheck on every
# shell script, pyflakes on every Python script, the relative links of
# every Markdown page, ESLint (pinned by web/package-lock.json, its rules
# in web/eslint.config.mjs) on the web page's scripts and its test. Each finding names its file and line; any
# finding fails the run, after every linter has had its say.
#
#   scripts/lint.sh [npm-folder]   (default build-lint/: ESLint installed there)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
npm_dir=${1:-$root/build-lint}
cd "$root"

# The files git tracks and those it does not ignore yet (a new script is
# linted before it is added), that are there; outside a checkout, every
# file below the root but the build folders.
files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard -- "$@"
  else
    local patterns=()
    for p in "$@"; do patterns+=(-o -path "./$p"); done
    find . -path './build*' -prune -o \( -false "${patterns[@]}" \) -type f -print | sed 's|^\./||'
  fi | sort -u | while read -r f; do [ -f "$f" ] && printf '%s\n' "$f"; done
}

failed=()

mapfile -t shell < <(files '*.sh' '.ci/run')
echo "shellcheck: ${#shell[@]} scripts"
# -x follows the files a script sources, so what they set is known.
shellcheck -x --source-path=SCRIPTDIR "${shell[@]}" || failed+=(shellcheck)

mapfile -t python < <(files '*.py')
echo "pyflakes: ${#python[@]} scripts"
pyflakes3 "${python[@]}" || failed+=(pyflakes)

mapfile -t pages < <(files '*.md')
echo "links: ${#pages[@]} Markdown pages"
python3 scripts/check-doc-links.py "${pages[@]}" || failed+=(links)

# ESLint from npm, pinned by the page's lock file, installed again only
# when the lock file changed. The configuration is read from beside the
# packages (node resolves its imports from there); its file patterns are
# taken from web/, where it runs.
if ! cmp -s web/package-lock.json "$npm_dir/package-lock.json" || [ ! -x "$npm_dir/node_modules/.bin/eslint" ]; then
  mkdir -p "$npm_dir"
  cp web/package.json web/package-lock.json "$npm_dir/"
  (cd "$npm_dir" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
cp web/eslint.config.mjs "$npm_dir/eslint.config.mjs"
echo "eslint: web/page/, web/test/"
(cd web && "$npm_dir/node_modules/.bin/eslint" --config "$npm_dir/eslint.config.mjs" --max-warnings 0 page/ test/) ||
  failed+=(eslint)

if [ ${#failed[@]} -gt 0 ]; then
  echo "lint: ${failed[*]} found faults (above)" >&2
  exit 1
fi
echo "lint: clean"
