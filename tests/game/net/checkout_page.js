// A stand-in browser page for the web checkout script: a window that opens tabs (or blocks
// them), tabs with a document for the holding page, and a fetch that answers as told.
//   node checkout_page.js scenario.json
// scenario: {"scripts": [...], "answers": [{"status": 200, "body": "..."} | {"reject": true} | {"hang": true}],
//            "block": "none" | "all" | "blank", "playerClosesTab": false}
// Prints one JSON object: per script the value it gave, the result record, the request sent
// and every tab opened meanwhile. Only checkout scripts take an answer, in order.
"use strict";
const fs = require("fs");
const vm = require("vm");

const scenario = JSON.parse(fs.readFileSync(process.argv[2], "utf8"));

class Element {
  constructor(tag) { this.tagName = tag; this.textContent = ""; this.children = []; }
  appendChild(child) { this.children.push(child); return child; }
}

class Document {
  constructor() { this.title = ""; this.head = new Element("head"); this.body = new Element("body"); }
  createElement(tag) { return new Element(tag); }
}

const tabs = [];
const window = {};

class Tab {
  constructor(url) {
    this.url = url;
    this.closed = false;
    this.focused = false;
    this.opener = window;
    this.document = new Document();
    const tab = this;
    this.location = {
      replace(u) { if (tab.closed) throw new Error("tab closed"); tab.url = u; },
      set href(u) { tab.url = u; },
      get href() { return tab.url; },
    };
  }
  close() { this.closed = true; }
  focus() { this.focused = true; }
}

window.open = function (url) {
  const blank = url === "";
  if (scenario.block === "all" || (scenario.block === "blank" && blank)) return null;
  const tab = new Tab(url);
  tabs.push(tab);
  return tab;
};

let run = null;
let fetches = 0;
window.fetch = function (url, options) {
  run.request = { url, method: options.method, headers: options.headers, body: options.body };
  if (scenario.playerClosesTab && window.__plimmPayWin) window.__plimmPayWin.close();
  const answer = scenario.answers[fetches++] || { reject: true };
  if (answer.hang) return new Promise(() => {});
  if (answer.reject) return Promise.reject(new TypeError("Failed to fetch"));
  return Promise.resolve({ status: answer.status, text: () => Promise.resolve(answer.body) });
};

function describe(tab) {
  const style = tab.document.head.children.find((e) => e.tagName === "style");
  return {
    url: tab.url,
    closed: tab.closed,
    focused: tab.focused,
    hasOpener: tab.opener !== null,
    title: tab.document.title,
    paragraphs: tab.document.body.children.filter((e) => e.tagName === "p").map((e) => e.textContent),
    style: style ? style.textContent : "",
  };
}

async function main() {
  const context = vm.createContext({ window });
  const runs = [];
  for (let i = 0; i < scenario.scripts.length; i++) {
    run = { request: null };
    const before = tabs.length;
    const value = vm.runInContext(scenario.scripts[i], context);
    for (let k = 0; k < 20; k++) await new Promise((resolve) => setImmediate(resolve));
    runs.push({
      value: value === undefined ? null : value,
      result: JSON.parse(JSON.stringify(window.__plimmPayResult)),
      request: run.request,
      tabs: tabs.slice(before).map(describe),
      allTabs: tabs.map(describe),
      noReserve: window.__plimmPayNoReserve === true,
    });
  }
  process.stdout.write(JSON.stringify({ runs }));
}

main();
