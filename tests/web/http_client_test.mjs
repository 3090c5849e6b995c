// The web build's HttpClient over the browser's fetch, in headless chromium, against a server
// of this test's own: answers with their status, headers and body, a POST's body sent, and
// each limit ending the request as a transport failure with libcurl's result number, as on
// desktop (28 a time limit, 23 the body's cap, 7 no connection).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { chromium } from 'playwright-core';
import { SITE } from './support.mjs';

const PROGRAM = path.join(SITE, '../tests');  // beside the site: http_client_web_page.js/.wasm
let server;
let browser;
const stalled = [];

function route(request, response) {
  const { pathname } = new URL(request.url, 'http://local');
  if (pathname === '/') {
    response.writeHead(200, { 'Content-Type': 'text/html' });
    const origin = `http://127.0.0.1:${server.address().port}`;
    response.end(`<script>var Module = { arguments: [${JSON.stringify(origin)}], print: (l) => console.log(l) };</script>` +
                 '<script src="http_client_web_page.js"></script>');
  } else if (pathname.endsWith('.js') || pathname.endsWith('.wasm')) {
    const file = path.join(PROGRAM, path.basename(pathname));
    response.writeHead(200, { 'Content-Type': pathname.endsWith('.js') ? 'text/javascript' : 'application/wasm' });
    response.end(fs.readFileSync(file));
  } else if (pathname === '/echo') {
    let body = '';
    request.on('data', (chunk) => { body += chunk; });
    request.on('end', () => {
      response.writeHead(200, { 'Content-Type': 'text/plain', 'X-Answer': 'yes' });
      response.end(`${request.method} ${request.headers['x-probe'] || '-'} ${body}`);
    });
  } else if (pathname === '/stall') {
    stalled.push(response);  // no answer at all
  } else if (pathname === '/slow') {
    response.writeHead(200, { 'Content-Type': 'text/plain' });
    response.write('a');
    stalled.push(response);  // the head, then the body never ends
  } else if (pathname === '/big') {
    response.writeHead(200, { 'Content-Type': 'text/plain' });
    response.end('x'.repeat(5000));
  } else {
    response.writeHead(404).end('no such page');
  }
}

before(async () => {
  server = http.createServer(route);
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium' });
});
after(async () => {
  await browser.close();
  for (const response of stalled) response.destroy();
  server.closeAllConnections();
  await new Promise((resolve) => server.close(resolve));
});

test('requests over fetch keep the desktop client\'s answers and limits', async () => {
  const page = await browser.newPage();
  const answers = {};
  let done;
  const finished = new Promise((resolve) => { done = resolve; });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => {
    const text = message.text();
    if (text === 'done') done();
    else if (text.startsWith('{')) {
      const answer = JSON.parse(text);
      answers[answer.name] = answer;
    }
  });
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await finished;

  assert.equal(answers.get.status, 200);
  assert.equal(answers.get.body, 'GET 7 ');
  assert.ok(answers.get.headers.includes('x-answer: yes'), JSON.stringify(answers.get.headers));
  assert.equal(answers.post.body, 'POST - hello');
  assert.deepEqual([answers['not found'].status, answers['not found'].result, answers['not found'].body], [404, 0, 'no such page']);
  const failures = {
    'no answer': 28,  // within the connect limit
    'slow body': 28,  // the total limit
    'over the cap': 23,
    refused: 7,
  };
  for (const [name, result] of Object.entries(failures)) {
    assert.equal(answers[name].status, 0, name);
    assert.equal(answers[name].result, result, `${name}: ${answers[name].error}`);
    assert.equal(answers[name].body, '', name);
    assert.notEqual(answers[name].error, '', name);
  }
  assert.equal(answers.cancelled, undefined, 'a cancelled request calls nobody');
  assert.deepEqual(errors, []);
  await page.close();
});
