/*
 * Holds the operators' console as three strings built into the program: the page, its script and
 * its style sheet. The page links the other two as /admin/console.js and /admin/console.css and
 * has no inline script or style. It carries both the login and the main view, hidden, and the
 * script shows one of them once the server has said whether there is a session. Element ids, class
 * names and data-view values tie the three together, so a name changed in one must be changed in
 * the others.
 */
#include "server/game/console/console_page.h"

namespace server::console {

// The string is built on the first call and the same one is returned by reference afterwards; C++
// runs a local static's initialiser once even when several threads arrive together. ConsoleScript
// and ConsoleStyle work the same way.
const std::string& ConsolePage() {
    // The tables are empty shells: the script's fill() looks up a table by id and replaces the
    // rows of its tbody, so each tbody must stay and the headings must match the cells in number
    // and order. Withdrawals has a fifth, unnamed heading for the settle or retry button. Each
    // data-view value is the id of a section and must also be in the list in the script's view(),
    // or its button would hide all the sections. The account block stays hidden until an account
    // is loaded, so its buttons cannot be clicked without one.
    static const std::string page = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>PentaShot operators' console</title>
<link rel="stylesheet" href="/admin/console.css">
<script src="/admin/console.js" defer></script>
</head>
<body>
<header><h1>PentaShot operators' console</h1><button id="logout" hidden>Log out</button></header>
<p id="status" role="status"></p>

<section id="login-view" hidden>
  <h2>Log in</h2>
  <form id="login-form">
    <label>Admin password <input id="password" type="password" autocomplete="current-password" required></label>
    <button type="submit">Log in</button>
  </form>
</section>

<main id="main-view" hidden>
  <nav>
    <button data-view="search-view">Accounts</button>
    <button data-view="totals-view">Today</button>
    <button data-view="audit-view">Audit log</button>
  </nav>

  <section id="search-view">
    <h2>Find an account</h2>
    <form id="search-form">
      <label>Id, device label or name <input id="query" required></label>
      <button type="submit">Find</button>
    </form>
    <table id="results"><thead><tr><th>Id</th><th>Device</th><th>Name</th><th>Balance</th><th>Frozen</th></tr></thead>
      <tbody></tbody></table>

    <div id="account" hidden>
      <h2 id="account-title"></h2>
      <dl id="account-facts"></dl>
      <div class="actions">
        <input id="freeze-reason" placeholder="reason for freezing">
        <button id="freeze">Freeze</button>
        <button id="unfreeze">Unfreeze</button>
        <button id="remove-score">Remove score from leaderboard</button>
      </div>
      <h3>Withdrawals</h3>
      <table id="withdrawals"><thead><tr><th>Id</th><th>Amount</th><th>State</th><th>Message</th><th></th></tr></thead>
        <tbody></tbody></table>
      <h3>Ledger</h3>
      <table id="ledger"><thead><tr><th>#</th><th>Kind</th><th>Amount</th><th>Reason</th><th>Ref</th><th>Day</th></tr></thead>
        <tbody></tbody></table>
      <h3>Runs</h3>
      <table id="runs"><thead><tr><th>Run</th><th>Issued</th><th>Paid</th></tr></thead><tbody></tbody></table>
    </div>
  </section>

  <section id="totals-view" hidden>
    <h2>Today (UTC)</h2>
    <dl id="totals"></dl>
  </section>

  <section id="audit-view" hidden>
    <h2>Audit log</h2>
    <table id="audit"><thead><tr><th>#</th><th>When (UTC)</th><th>Who</th><th>Action</th><th>Target</th><th>Outcome</th>
      <th>Detail</th></tr></thead><tbody></tbody></table>
  </section>
</main>
</body>
</html>
)html";
    return page;
}

// Data from the server only ever reaches the page as text (textContent), never as markup.
const std::string& ConsoleScript() {
    // On load the script asks for the session: an answer brings the CSRF token and the main view,
    // an error the login form. All requests go through api(), which sends that token with
    // everything but GET, treats a reply that is not JSON as an empty object and throws on an
    // error status. A 401 brings the login form back, except from the login itself, where it only
    // shows as a message. The password field is emptied before the request is sent. when() turns
    // seconds into UTC text: 86400 becomes "1970-01-02 00:00:00".
    static const std::string script = R"js('use strict';
let csrf = '';
let current = null;
const $ = (id) => document.getElementById(id);

function say(text, bad) {
  $('status').textContent = text;
  $('status').className = bad ? 'bad' : '';
}

async function api(method, path, body) {
  const headers = {};
  if (method !== 'GET') headers['X-CSRF-Token'] = csrf;
  if (body !== undefined) headers['Content-Type'] = 'application/json';
  const res = await fetch('/admin/api/' + path, {
    method, headers, credentials: 'same-origin', body: body === undefined ? undefined : JSON.stringify(body)
  });
  const data = await res.json().catch(() => ({}));
  if (res.status === 401 && path !== 'login') show(false);
  if (!res.ok) throw new Error(data.message || ('HTTP ' + res.status));
  return data;
}

function when(seconds) {
  return seconds == null ? '' : new Date(seconds * 1000).toISOString().replace('T', ' ').slice(0, 19);
}

function fill(table, rows) {
  const body = $(table).querySelector('tbody');
  body.replaceChildren();
  for (const cells of rows) {
    const tr = document.createElement('tr');
    for (const cell of cells) {
      const td = document.createElement('td');
      if (cell instanceof Node) td.append(cell); else td.textContent = cell == null ? '' : String(cell);
      tr.append(td);
    }
    body.append(tr);
  }
}

function facts(list, pairs) {
  const dl = $(list);
  dl.replaceChildren();
  for (const [name, value] of pairs) {
    const dt = document.createElement('dt');
    dt.textContent = name;
    const dd = document.createElement('dd');
    dd.textContent = value == null ? '-' : String(value);
    dl.append(dt, dd);
  }
}

function button(text, onClick) {
  const b = document.createElement('button');
  b.textContent = text;
  b.addEventListener('click', onClick);
  return b;
}

function show(loggedIn) {
  $('login-view').hidden = loggedIn;
  $('main-view').hidden = !loggedIn;
  $('logout').hidden = !loggedIn;
}

function view(id) {
  for (const s of ['search-view', 'totals-view', 'audit-view']) $(s).hidden = s !== id;
  if (id === 'totals-view') loadTotals().catch((e) => say(e.message, true));
  if (id === 'audit-view') loadAudit().catch((e) => say(e.message, true));
}

async function search(query) {
  const found = await api('GET', 'accounts?q=' + encodeURIComponent(query));
  fill('results', found.map((a) => {
    const link = document.createElement('a');
    link.href = '#';
    link.textContent = a.id;
    link.addEventListener('click', (e) => { e.preventDefault(); openAccount(a.id).catch((x) => say(x.message, true)); });
    return [link, a.device, a.name, a.balance, a.frozen ? 'yes' : ''];
  }));
  say(found.length + (found.length === 1 ? ' account' : ' accounts') + ' found');
  if (found.length === 1) await openAccount(found[0].id);
}

async function openAccount(id) {
  const a = await api('GET', 'accounts/' + id);
  current = a.id;
  $('account').hidden = false;
  $('account-title').textContent = 'Account ' + a.id + (a.name ? ' (' + a.name + ')' : '');
  const link = a.payoutLink ? a.payoutLink.handle + ' <' + a.payoutLink.email + '>, payout account ' +
      a.payoutLink.payoutAccount : null;
  facts('account-facts', [
    ['Device label', a.device], ['Balance', a.balance], ['Withdrawn today', a.withdrawnToday],
    ['Leaderboard score', a.score], ['Payout link', link],
    ['Frozen', a.frozen ? 'since ' + when(a.frozen.at) + ': ' + a.frozen.reason : 'no'],
    ['Created', when(a.createdAt)]]);
  const control = (w) => w.status === 'pending' ? button('Ask provider and settle', () => settle(w.id))
      : w.status === 'failed' ? button('Retry as a new payment', () => act('withdrawals/' + w.id + '/retry', {})) : '';
  fill('withdrawals', a.withdrawals.map((w) => [w.id, w.amount, w.status, w.message, control(w)]));
  fill('ledger', a.ledger.map((l) => [l.id, l.kind, l.amount, l.reason, l.ref, l.day]));
  fill('runs', a.runs.map((r) => [r.id, when(r.issuedAt), r.paid ? 'yes' : 'no']));
}

async function act(path, body) {
  try {
    const result = await api('POST', path, body);
    say(result.message || 'done');
  } catch (e) {
    say(e.message, true);
  }
  if (current !== null) await openAccount(current).catch(() => {});
}

function settle(id) { return act('withdrawals/' + id + '/settle', {}); }

async function loadTotals() {
  const t = await api('GET', 'totals');
  const w = t.withdrawals;
  const oldest = t.oldestPending;
  facts('totals', [
    ['Grants', t.grants.count + ' (' + t.grants.points + ' points)'],
    ['Withdrawals pending', w.pending.count + ' (' + w.pending.amount + ' sats)'],
    ['Withdrawals paid', w.paid.count + ' (' + w.paid.amount + ' sats)'],
    ['Withdrawals failed and refunded', w.failed.count + ' (' + w.failed.amount + ' sats)'],
    ['Oldest pending', oldest ? oldest.id + ', account ' + oldest.account + ', ' + oldest.amount + ' sats, ' +
        oldest.ageSeconds + ' s old' : null],
    ['Frozen accounts', t.frozenAccounts]]);
}

async function loadAudit() {
  const rows = await api('GET', 'audit');
  fill('audit', rows.map((r) => [r.id, when(r.at), r.remote, r.action, r.target, r.outcome, r.detail]));
}

document.addEventListener('DOMContentLoaded', () => {
  $('login-form').addEventListener('submit', async (e) => {
    e.preventDefault();
    try {
      const password = $('password').value;
      $('password').value = '';
      csrf = (await api('POST', 'login', { password })).csrf;
      show(true);
      say('logged in');
    } catch (x) {
      say(x.message, true);
    }
  });
  $('logout').addEventListener('click', async () => {
    await api('POST', 'logout', {}).catch(() => {});
    csrf = '';
    show(false);
    say('logged out');
  });
  $('search-form').addEventListener('submit', (e) => {
    e.preventDefault();
    search($('query').value.trim()).catch((x) => say(x.message, true));
  });
  $('freeze').addEventListener('click', () => act('accounts/' + current + '/freeze', { reason: $('freeze-reason').value }));
  $('unfreeze').addEventListener('click', () => act('accounts/' + current + '/unfreeze', {}));
  $('remove-score').addEventListener('click', () => act('accounts/' + current + '/remove-score', {}));
  for (const b of document.querySelectorAll('nav button')) b.addEventListener('click', () => view(b.dataset.view));
  api('GET', 'session').then((s) => { csrf = s.csrf; show(true); }).catch(() => show(false));
});
)js";
    // In the script, openAccount() sets current only after the account has arrived, so the freeze
    // and score buttons act on the account last loaded, not on one that failed to open. act()
    // reloads that account after a success and after an error alike, because a refusal often means
    // the page was out of date; the reload leaves the status message alone, so the outcome stays
    // readable. A search with exactly one hit opens it at once. The settle button appears only for
    // pending withdrawals and the retry button only for failed ones.
    return script;
}

const std::string& ConsoleStyle() {
    // The dl grid has two columns and relies on facts() adding dt and dd in turn. The minimum
    // height of #status keeps the page from jumping when a message appears, and its bad class is
    // the one say() sets for errors. The script hides parts with the hidden attribute, which a
    // display rule on the same element would override, so none of the elements it hides has one
    // here.
    static const std::string style =
        R"css(body { font: 14px/1.4 sans-serif; margin: 0 2em 2em; color: #1b1f2a; }
header { display: flex; align-items: center; justify-content: space-between; border-bottom: 2px solid #3f63c8; }
h1 { font-size: 20px; } h2 { font-size: 17px; margin-top: 1.2em; } h3 { font-size: 15px; }
nav { margin: 1em 0; } nav button { margin-right: .5em; }
table { border-collapse: collapse; margin: .5em 0; min-width: 40em; }
th, td { border: 1px solid #c8cde0; padding: 3px 8px; text-align: left; }
th { background: #eef1fa; }
dl { display: grid; grid-template-columns: max-content auto; gap: 2px 1.5em; }
dt { font-weight: bold; }
.actions { margin: 1em 0; } .actions > * { margin-right: .5em; }
#status { min-height: 1.4em; color: #256029; } #status.bad { color: #a11a1a; }
)css";
    return style;
}

}  // namespace server::console
