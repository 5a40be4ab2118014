#!/bin/sh
# Replaces the installed app folder with a new one once the app has ended.
#
#   /bin/sh swap.sh <app's process id> <app folder> <stage folder> <reopen: 1 or 0>
#
# The new app is <stage folder>/Velora. The result goes to "swap_result.json"
# beside this script (written whole through a temporary file and a rename):
#   {"resultado":"ok"}                      the new folder is in place
#   {"resultado":"rollback","motivo":"..."} a step failed; the old folder is back
#   {"resultado":"erro","motivo":"..."}     nothing was changed, or the old
#                                           folder could not be put back
#
# It deletes only what it can name inside the folder that holds the app
# folder: the old copy it moved aside and the stage folder, both checked to
# be there before anything moves. Every path is quoted: blanks are fine.

set -u

PID=${1:-}
APP=${2:-}
ESTAGIO=${3:-}
REABRIR=${4:-0}
# How long to wait for the app to end, in tenths of a second.
ESPERA=${VELORA_TROCA_ESPERA:-600}

PASTA=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd -P) || exit 1
RESULTADO="$PASTA/swap_result.json"

escrever() {
    temporario="$RESULTADO.$$.tmp"
    if [ $# -ge 2 ]; then
        printf '{"resultado":"%s","motivo":"%s"}\n' "$1" "$2" >"$temporario" || return 1
    else
        printf '{"resultado":"%s"}\n' "$1" >"$temporario" || return 1
    fi
    mv -f -- "$temporario" "$RESULTADO"
}

reabrir() {
    [ "$REABRIR" = 1 ] || return 0
    [ -x "$APP/bin/Velora" ] || return 0
    if command -v setsid >/dev/null 2>&1; then
        setsid "$APP/bin/Velora" </dev/null >/dev/null 2>&1 &
    else
        nohup "$APP/bin/Velora" </dev/null >/dev/null 2>&1 &
    fi
}

falhar() {
    escrever "$1" "$2"
    reabrir
    exit 1
}

# Arguments that are not what the app prepares: nothing moves, nothing opens.
recusar() {
    REABRIR=0
    falhar erro argumentos
}

# The arguments must name what the app prepared: an absolute app folder
# called Velora, and a stage folder of ours beside it holding the new app.
case "$PID" in '' | *[!0-9]*) recusar ;; esac
case "$APP" in /*) ;; *) recusar ;; esac
case "$ESTAGIO" in /*) ;; *) recusar ;; esac
[ "$(basename -- "$APP")" = Velora ] || recusar
INSTALACAO=$(dirname -- "$APP")
[ "$(dirname -- "$ESTAGIO")" = "$INSTALACAO" ] || recusar
case "$(basename -- "$ESTAGIO")" in .VeloraUpdate-*) ;; *) recusar ;; esac
NOVA="$ESTAGIO/Velora"
ANTIGA="$INSTALACAO/.VeloraUpdate-anterior-$$"

# The app ends itself right after starting this script.
n=0
while kill -0 "$PID" 2>/dev/null; do
    n=$((n + 1))
    [ "$n" -le "$ESPERA" ] || falhar erro app_nao_terminou
    sleep 0.1 2>/dev/null || sleep 1
done

[ -d "$APP" ] && [ ! -L "$APP" ] || falhar erro app_em_falta
[ -d "$NOVA" ] && [ ! -L "$NOVA" ] && [ -x "$NOVA/bin/Velora" ] || falhar erro nova_em_falta
[ ! -e "$ANTIGA" ] || falhar erro antiga_existe

mv -- "$APP" "$ANTIGA" 2>/dev/null || falhar erro afastar_falhou

if ! mv -- "$NOVA" "$APP" 2>/dev/null; then
    # Half way: the old folder goes back where it was.
    if [ ! -e "$APP" ] && mv -- "$ANTIGA" "$APP" 2>/dev/null; then
        falhar rollback mover_falhou
    fi
    falhar erro repor_falhou
fi

if [ ! -x "$APP/bin/Velora" ]; then
    if mv -- "$APP" "$NOVA" 2>/dev/null && mv -- "$ANTIGA" "$APP" 2>/dev/null; then
        falhar rollback nova_incompleta
    fi
    falhar erro repor_falhou
fi

escrever ok
# Only now, with the new folder in place, does the old one go.
rm -rf -- "$ANTIGA"
rm -rf -- "$ESTAGIO"
reabrir
exit 0
