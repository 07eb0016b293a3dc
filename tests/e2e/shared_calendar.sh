#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kestrel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The team's shared calendar on a real CalDAV server: `kestrel --sync` publishes alice's
# milestones and target so that bob reads them, removes only what it published once a milestone
# goes, and says in one line what is wrong with a password, an address or a password file. The
# password is in no file Kestrel writes.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/radicale.sh"
KESTREL="$1"
MILESTONES="$XDG_DATA_HOME/kestrel/mileston.txt"
PASSWORD_FILE="$E2E_TMP/alice.password"
mkdir -p "${MILESTONES%/*}"

start_radicale
printf 'alice-secret\n' >"$PASSWORD_FILE"
chmod 600 "$PASSWORD_FILE"
cat >"$SETTINGS" <<INI
[Target Date]
Target_Year=2027
Target_Month=3
Target_Day=10
[Shared Calendar]
Calendar URL=$RADICALE_URL
User Name=alice
Share Milestones=True
Password File=$PASSWORD_FILE
INI

# Runs kestrel --sync without a display; its status and what it said.
sync_once() {
    local code=0
    (unset DISPLAY && "$KESTREL" --sync) >"$E2E_TMP/sync.out" 2>&1 || code=$?
    echo "$code $(cat "$E2E_TMP/sync.out")"
}

# A server event of someone else's, which Kestrel must never touch.
printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:bobs-own\r\nDTSTAMP:20261207T120000Z\r\nDTSTART:20270105T100000\r\nSUMMARY:Stand-up\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' |
    curl -fs -u bob:bob-secret -X PUT -H 'Content-Type: text/calendar' --data-binary @- "${RADICALE_URL}bobs-own.ics"

printf '" 46392","Review, & sign off"\r\n" 46394","Ship"\r\n' >"$MILESTONES"
expect_eq "first sync" "$(sync_once)" "0 "
seen=$(calendar_as_bob)
grep -q '^SUMMARY:Review\\, & sign off' <<<"$seen" || fail "bob does not see the milestone: $seen"
grep -q '^DTSTART;VALUE=DATE:20270105' <<<"$seen" || fail "the milestone's day: $seen"
grep -q '^X-KESTREL-TARGET:TRUE' <<<"$seen" || fail "the target is not marked: $seen"
grep -q '^DTSTART;VALUE=DATE:20270310' <<<"$seen" || fail "the target's day: $seen"
echo "ok: bob reads alice's milestones and target"
# Bob joins with a target of his own: a first sync takes the team's target that alice published
# and replaces nothing on the server.
printf 'bob-secret\n' >"$E2E_TMP/bob.password"
chmod 600 "$E2E_TMP/bob.password"
alice_settings=$(cat "$SETTINGS")
sed -i "s/^Target_Month=3/Target_Month=9/; s/^User Name=.*/User Name=bob/; s#^Password File=.*#Password File=$E2E_TMP/bob.password#" "$SETTINGS"
expect_eq "bob's first sync" "$(sync_once)" "0 The target day is now Mar 10, 2027, as the shared calendar says."
grep -q '^Target_Month=3' "$SETTINGS" || fail "bob did not take the team's target: $(cat "$SETTINGS")"
grep -q '^DTSTART;VALUE=DATE:20270310' <<<"$(calendar_as_bob)" || fail "bob's sync replaced the team's target"
grep -q '^DTSTART;VALUE=DATE:20270910' <<<"$(calendar_as_bob)" && fail "bob's target is on the server twice"
printf '%s\n' "$alice_settings" >"$SETTINGS"
echo "ok: a first sync takes the team's target and replaces no event"
# Status bars learn how the last sync went.
sync_state() {
    (unset DISPLAY && "$KESTREL" --json) | python3 -c 'import json, sys; s = json.load(sys.stdin)["sync"]; print(s["state"], s.get("error", ""))'
}
expect_eq "the sync state after a sync" "$(sync_state)" "ok "

# A milestone removed: gone from the server; bob's own event stays.
printf '" 46394","Ship"\r\n' >"$MILESTONES"
expect_eq "sync after a removal" "$(sync_once)" "0 "
seen=$(calendar_as_bob)
expect_eq "events on the server" "$(grep -c '^BEGIN:VEVENT' <<<"$seen")" "3"
grep -q '^SUMMARY:Stand-up' <<<"$seen" || fail "bob's own event was removed"
grep -q '^SUMMARY:Review' <<<"$seen" && fail "the removed milestone is still on the server"
echo "ok: only the removed milestone went"

# While Kestrel runs, a change of the milestone table reaches the server on its own, and the desk
# calendar says how the last sync went.
sed -i 's/^\[Target Date\]/[Forms Open]\nFormCount=1\nForm1=frmDeskCal\n&/' "$SETTINGS"
start_x
start_at "2027-01-04 10:00:00" "$KESTREL"
wait_window 'Countdown Calendar$' >/dev/null
printf '" 46394","Ship"\r\n" 46395","Party"\r\n' >"$MILESTONES.new"
mv "$MILESTONES.new" "$MILESTONES"
wait_until 15 "the new milestone did not reach the server" eval 'calendar_as_bob | grep -q "^SUMMARY:Party"'
wait_until 10 "the calendar does not say the sync went well" eval \
    'screen_text | grep -q "label|Shared calendar: up to date"'
echo "ok: a change while Kestrel runs is published and the calendar says so"
kill -TERM -- "-$E2E_LAST_PID"
wait_gone "$E2E_LAST_PID"
printf '" 46394","Ship"\r\n' >"$MILESTONES"
expect_eq "sync after Kestrel ran" "$(sync_once)" "0 "

# Each fault: status 1 and one line saying what is wrong.
expect_fault() { # what, the line's words, edit of the settings file (sed)
    local before
    before=$(cat "$SETTINGS")
    sed -i "$3" "$SETTINGS"
    local got
    got=$(sync_once)
    [ "${got%% *}" == 1 ] || fail "$1: status ${got%% *}, said: $got"
    [ "$(wc -l <"$E2E_TMP/sync.out")" == 1 ] || fail "$1: more than one line: $(cat "$E2E_TMP/sync.out")"
    grep -qF -- "$2" "$E2E_TMP/sync.out" || fail "$1: said: $(cat "$E2E_TMP/sync.out")"
    printf '%s\n' "$before" >"$SETTINGS"
    echo "ok: $1"
}
printf 'wrong\n' >"$E2E_TMP/wrong.password"
chmod 600 "$E2E_TMP/wrong.password"
expect_fault "a wrong password" "refused the user name or password (401)" "s#^Password File=.*#Password File=$E2E_TMP/wrong.password#"
sed -i "s#^Password File=.*#Password File=$E2E_TMP/wrong.password#" "$SETTINGS"
sync_once >/dev/null
expect_eq "the sync state after a failed sync" "$(sync_state)" "error the server refused the user name or password (401)"
sed -i "s#^Password File=.*#Password File=$PASSWORD_FILE#" "$SETTINGS"
expect_fault "a calendar without rights" "(403)" "s#team/project/#team/other/#"
expect_fault "http to another computer" "use https://" "s#http://127.0.0.1#http://example.org#"
expect_fault "an address holding a password" "must not hold a user name or password" "s#http://127.0.0.1#http://alice:alice-secret@127.0.0.1#"
chmod 640 "$PASSWORD_FILE"
expect_fault "a password file others may read" "chmod 600" ""
chmod 600 "$PASSWORD_FILE"
expect_fault "sharing off" "sharing is off" "s#^Share Milestones=.*#Share Milestones=False#"
kill -TERM "$RADICALE_PID"
wait_gone "$RADICALE_PID"
expect_fault "the server stopped" "cannot be reached" ""
expect_eq "the milestone file after the faults" "$(cat "$MILESTONES")" $'" 46394","Ship"\r'

# A server that misbehaves as Radicale cannot: one line each, nothing lost, and the password
# never reaches another host.
start_bad_calendar_server
# Another server: what was published to Radicale is news to it.
rm -f "$HOME/.local/state/kestrel/"shared-calendar-*.state
expect_fault "a full store" "store is full (507)" "s#^Calendar URL=.*#Calendar URL=$BAD/full/#"
expect_fault "a redirect to another host" "does not follow" "s#^Calendar URL=.*#Calendar URL=$BAD/moved/#"
[ ! -s "$E2E_TMP/other-host.log" ] || fail "a request reached the other host: $(cat "$E2E_TMP/other-host.log")"
expect_fault "an answer that is no calendar" "not as a CalDAV calendar (status 200)" "s#^Calendar URL=.*#Calendar URL=$BAD/text/#"
expect_fault "an answer of hundreds of megabytes" "not a calendar listing" "s#^Calendar URL=.*#Calendar URL=$BAD/huge/#"
expect_fault "a server that does not answer" "did not answer within 20 s" "s#^Calendar URL=.*#Calendar URL=$BAD/slow/#"
# A self-signed certificate: refused with its fingerprint; once that one is trusted, the sync goes.
TLS="https://127.0.0.1:$(sed -n 's/^tls //p' "$E2E_TMP/bad-server.out")"
fingerprint=$(openssl x509 -in "$E2E_TMP/server.crt" -noout -fingerprint -sha256 | sed 's/.*=//')
expect_fault "a self-signed certificate" "SHA-256 fingerprint $fingerprint" "s#^Calendar URL=.*#Calendar URL=$TLS/ok/#"
sed -i "s#^Calendar URL=.*#Calendar URL=$TLS/ok/#; s#^\[Shared Calendar\]#&\nTrusted Certificate=$fingerprint#" "$SETTINGS"
expect_eq "a sync to the trusted certificate" "$(sync_once)" "0 "
sed -i "s#^Trusted Certificate=.*#Trusted Certificate=00:11#" "$SETTINGS"
expect_fault "another certificate trusted" "SHA-256 fingerprint $fingerprint" ""
expect_eq "the milestone file after the misbehaving server" "$(cat "$MILESTONES")" $'" 46394","Ship"\r'

# A countdown that does not exist is a usage error.
code=0
(unset DISPLAY && "$KESTREL" --countdown "No such" --sync) >/dev/null 2>&1 || code=$?
expect_eq "kestrel --countdown 'No such' --sync" "$code" "2"

# The password is in no file Kestrel wrote.
if grep -rqs "alice-secret" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$HOME/.local/state"; then
    fail "the password was written to: $(grep -rls "alice-secret" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$HOME/.local/state")"
fi
echo "ok: the password is in no file Kestrel wrote"
echo "shared calendar e2e: passed"
