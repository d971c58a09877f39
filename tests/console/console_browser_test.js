// Drives the operators' console in headless Chromium against a real pentashot-server and payout
// stand-in (started by run_console_browser_test.sh): log in, find an account, settle a withdrawal whose
// payment failed and see the refund in the ledger, freeze the account and see its next verified win paid nothing,
// remove its score; and requests without the session or without the CSRF token refused. Saves a
// screenshot of each page of the console into $SHOTS.
'use strict';
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const crypto = require('node:crypto');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const { SERVER, PAYOUT, CONSOLE, PAYOUT_KEY, PASSWORD, SHOTS } = process.env;
const device = 'console-test-' + crypto.randomBytes(4).toString('hex');

async function game(method, route, body, session) {
  const headers = { 'Content-Type': 'application/json', 'Idempotency-Key': crypto.randomUUID() };
  if (session) headers.Authorization = 'Bearer ' + session;
  const res = await fetch(SERVER + route, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
  return { status: res.status, json: await res.json().catch(() => null) };
}

// The verifier beside the server, taking each claim at its word (the replay has tests of its own).
function verify(extra = []) {
  const where = process.env.VERIFY_DB ? process.env.VERIFY_DB.split(' ') : ['--data-dir', process.env.DATA_DIR];
  execFileSync(process.env.VERIFY, [...where, ...extra]);
}

// A won level claimed and verified: 200 with the claim when it paid, 403 when it did not.
async function grant(session) {
  const run = await game('POST', '/v1/functions/startLevel', {}, session);
  assert.equal(run.status, 200, JSON.stringify(run.json));
  const claim = { runId: run.json.data, level: 1, record: Buffer.from('a record').toString('base64'),
                  result: { won: true, wavesCleared: 3, coins: 12 } };
  assert.equal((await game('POST', '/v1/functions/claimRun', claim, session)).status, 202);
  verify();
  const status = await game('POST', '/v1/functions/claimStatus', { runIds: [run.json.data] }, session);
  const verdict = status.json.claims[0];
  return { status: verdict.points > 0 ? 200 : 403, json: verdict };
}

async function switches(values) {
  const res = await fetch(PAYOUT + '/v1/switches', {
    method: 'POST', headers: { Authorization: 'Bearer ' + PAYOUT_KEY, 'Content-Type': 'application/json' },
    body: JSON.stringify(values)
  });
  assert.equal(res.status, 200);
}

// A player with three points, a name, a score, a payout link and one withdrawal left pending although
// the provider failed it (the server's call timed out first).
async function makePlayer() {
  const login = await game('POST', '/v1/login', { device });
  assert.equal(login.status, 200);
  const session = login.json.token || login.json.session || login.json.sessionToken;
  assert.ok(session, 'no session in ' + JSON.stringify(login.json));
  assert.equal((await game('POST', '/v1/name', { displayName: 'Console Tester' }, session)).status, 200);
  for (let i = 0; i < 3; ++i) assert.equal((await grant(session)).status, 200);
  verify(['--support-score', '4321']);
  assert.equal((await game('POST', '/v1/functions/UpdateHighScore', { amount: 4321 }, session)).status, 200);

  const back = 'http://127.0.0.1:9/payout-login';
  const form = new URLSearchParams({ redirect_uri: back, state: 's', handle: 'tester', email: 'tester@payout.test' });
  const page = await fetch(PAYOUT + '/login', { method: 'POST', body: form, redirect: 'manual' });
  assert.equal(page.status, 303);
  const code = new URL(page.headers.get('location')).searchParams.get('code');
  assert.equal((await game('POST', '/v1/payout-link', { code, redirectUri: back }, session)).status, 200);

  await switches({ fail: true, timeoutMs: 1500 });
  const withdrawal = await game('POST', '/v1/functions/withdraw', {}, session);
  await switches({ fail: false, timeoutMs: 0 });
  assert.equal(withdrawal.json.status, 'pending', JSON.stringify(withdrawal.json));
  return { session, withdrawalId: withdrawal.json.withdrawalId };
}

// The console's API as a script on another page would meet it: its own cookie jar, no CSRF token.
async function refusals(accountId) {
  const api = CONSOLE + '/admin/api/';
  const post = (route, headers, body = '{}') =>
    fetch(api + route, { method: 'POST', headers: { 'Content-Type': 'application/json', ...headers }, body });
  assert.equal((await fetch(api + 'accounts?q=' + device)).status, 401, 'a search without a session');
  assert.equal((await post(`accounts/${accountId}/freeze`, {}, '{"reason":"x"}')).status, 401,
               'an action without a session');
  const wrong = await post('login', {}, JSON.stringify({ password: PASSWORD + 'x' }));
  assert.equal(wrong.status, 401, 'a wrong password');
  const form = await fetch(api + 'login', {
    method: 'POST', headers: { 'Content-Type': 'application/x-www-form-urlencoded' }, body: 'password=' + PASSWORD
  });
  assert.equal(form.status, 415, 'a login from a plain form');
  const login = await post('login', {}, JSON.stringify({ password: PASSWORD }));
  assert.equal(login.status, 200);
  const cookie = login.headers.get('set-cookie').split(';')[0];
  const token = (await login.json()).csrf;
  assert.equal((await post(`accounts/${accountId}/freeze`, { Cookie: cookie }, '{"reason":"x"}')).status, 403,
               'an action without the CSRF token');
  assert.equal((await post(`accounts/${accountId}/freeze`, { Cookie: cookie, 'X-CSRF-Token': token.replace(/./, 'z') },
                           '{"reason":"x"}')).status, 403, 'an action with a wrong CSRF token');
  const account = await (await fetch(api + 'accounts/' + accountId, { headers: { Cookie: cookie } })).json();
  assert.equal(account.frozen, null, 'a refused action changed the account');
  assert.equal((await post(`accounts/${accountId}/unfreeze`, { Cookie: cookie, 'X-CSRF-Token': token })).status, 409,
               'the token opens the action (the account is not frozen)');
}

async function main() {
  const player = await makePlayer();
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'], defaultViewport: { width: 1100, height: 900 }
  });
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('console', (m) => { if (m.type() === 'error' && !/401/.test(m.text())) errors.push(m.text()); });
    const shot = (name) => page.screenshot({ path: path.join(SHOTS, name), fullPage: true });
    const status = () => page.$eval('#status', (e) => e.textContent);
    const text = (selector) => page.$eval(selector, (e) => e.textContent);
    const waitStatus = (pattern) =>
      page.waitForFunction((p) => new RegExp(p).test(document.getElementById('status').textContent), { timeout: 30000 },
                           pattern.source);

    await page.goto(CONSOLE + '/admin/');
    await page.waitForSelector('#login-view:not([hidden])');
    await shot('01-login.png');
    await page.type('#password', 'not the password');
    await page.click('#login-form button');
    await waitStatus(/wrong password/);
    await page.type('#password', PASSWORD);
    await page.click('#login-form button');
    await page.waitForSelector('#main-view:not([hidden])');

    await page.type('#query', device);
    await page.click('#search-form button');
    await page.waitForSelector('#account:not([hidden])');
    assert.match(await text('#account-title'), /Console Tester/);
    const facts = await text('#account-facts');
    assert.match(facts, /Balance0/, 'the pending withdrawal took the three points');
    assert.match(facts, /tester <tester@payout.test>/);
    assert.match(facts, /4321/);
    const ledgerRows = await page.$$eval('#ledger tbody tr', (rows) => rows.length);
    assert.equal(ledgerRows, 4, 'three grants and a withdrawal');
    await shot('02-account.png');

    // The provider failed the payment: settling books the failure and gives the points back.
    const settle = await page.$('#withdrawals tbody button');
    assert.ok(settle, 'no settle control on the pending withdrawal');
    await settle.click();
    await waitStatus(/returned to your balance/);
    await page.waitForFunction(() => document.querySelectorAll('#ledger tbody tr').length === 5);
    const top = await page.$$eval('#ledger tbody tr:first-child td', (tds) => tds.map((td) => td.textContent));
    assert.deepEqual(top.slice(1, 5), ['refund', '3', 'withdraw', player.withdrawalId]);
    assert.match(await text('#account-facts'), /Balance3/);
    await shot('03-refunded.png');

    // A retry pays the refunded amount again as a new withdrawal; asked twice, it pays once.
    const retry = await page.$('#withdrawals tbody button');
    assert.match(await retry.evaluate((b) => b.textContent), /Retry/);
    await retry.click();
    await waitStatus(/WITHDRAW SUCCESSFUL! 3 sats sent/);
    await page.waitForFunction(() => document.querySelectorAll('#withdrawals tbody tr').length === 2);
    assert.match(await text('#withdrawals'), /paid/);
    assert.match(await text('#account-facts'), /Balance0/);
    const again = await page.$('#withdrawals tbody tr:nth-child(2) button');
    await again.click();
    await waitStatus(/WITHDRAW SUCCESSFUL! 3 sats sent/);
    assert.equal(await page.$$eval('#ledger tbody tr', (rows) => rows.length), 6, 'the second retry paid again');
    await shot('04-retried.png');

    await page.type('#freeze-reason', 'chargeback under review');
    await page.click('#freeze');
    await waitStatus(/frozen: chargeback/);
    await page.waitForFunction(() => /since/.test(document.getElementById('account-facts').textContent));
    await shot('05-frozen.png');
    const refused = await grant(player.session);
    assert.equal(refused.status, 403);
    assert.match(JSON.stringify(refused.json), /frozen/);
    const withdraw = await game('POST', '/v1/functions/withdraw', {}, player.session);
    assert.equal(withdraw.status, 403);
    assert.match(JSON.stringify(withdraw.json), /frozen/);
    await page.click('#unfreeze');
    await waitStatus(/^unfrozen$/);
    assert.equal((await grant(player.session)).status, 200, 'a grant after the unfreeze');

    const board = async () => JSON.stringify((await game('GET', '/v1/leaderboard', undefined, player.session)).json);
    assert.match(await board(), /Console Tester/);
    await page.click('#remove-score');
    await waitStatus(/removed the score 4321/);
    assert.doesNotMatch(await board(), /Console Tester/);

    await page.click('nav button[data-view="totals-view"]');
    await page.waitForFunction(() => /Grants/.test(document.getElementById('totals').textContent));
    assert.match(await text('#totals'), /failed and refunded1 \(3 sats\)/);
    assert.match(await text('#totals'), /paid1 \(3 sats\)/);
    await shot('06-totals.png');
    await page.click('nav button[data-view="audit-view"]');
    await page.waitForSelector('#audit tbody tr');
    const audit = await text('#audit');
    for (const action of ['login', 'settle', 'retry', 'freeze', 'unfreeze', 'remove-score'])
      assert.match(audit, new RegExp(action), 'the audit log lacks ' + action);
    await shot('07-audit.png');

    const accountId = Number((await text('#account-title')).match(/Account (\d+)/)[1]);
    await refusals(accountId);
    await page.reload();
    await page.waitForSelector('#main-view:not([hidden])');
    await page.click('#logout');
    await page.waitForSelector('#login-view:not([hidden])');
    assert.match(await status(), /logged out/);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
  console.log('console browser test: passed');
}

main().catch((e) => { console.error(e); process.exit(1); });
