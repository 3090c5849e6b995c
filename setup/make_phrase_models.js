#!/usr/bin/env node
// Makes the packaged phrase models (never committed) from the trained models of the npm
// package budoux (Apache-2.0), pinned in package.json:
//
//   assets/phrases/ja.tsv        Japanese
//   assets/phrases/zh-hans.tsv   Simplified Chinese
//
// Each file holds one weight a line, "<feature>\t<n-gram>\t<weight>", after comment lines
// starting with "#"; the lines are sorted, so the same package always gives the same bytes.
// Usage: node setup/make_phrase_models.js   (after npm ci at the project root)
"use strict";
const fs = require("fs");
const path = require("path");

const ROOT = path.dirname(__dirname);
const PACKAGE = path.join(ROOT, "node_modules", "budoux");
const OUT_DIR = path.join(ROOT, "assets", "phrases");
const MODELS = [
  ["ja", "ja.tsv"],
  ["zh-hans", "zh-hans.tsv"],
];
// The order of the feature groups in the file: single characters, pairs, triples.
const FEATURES = ["UW1", "UW2", "UW3", "UW4", "UW5", "UW6", "BW1", "BW2", "BW3", "TW1", "TW2", "TW3", "TW4"];

function compareCodePoints(a, b) {
  const x = [...a].map((c) => c.codePointAt(0));
  const y = [...b].map((c) => c.codePointAt(0));
  for (let i = 0; i < Math.min(x.length, y.length); ++i) if (x[i] !== y[i]) return x[i] - y[i];
  return x.length - y.length;
}

function lines(model, name, version) {
  const out = [`# ${name} phrase model of budoux ${version} (Apache License 2.0)`];
  for (const group of Object.keys(model))
    if (!FEATURES.includes(group)) throw new Error(`${name}: unknown feature group ${group}`);
  for (const feature of FEATURES) {
    const weights = model[feature] || {};
    for (const gram of Object.keys(weights).sort(compareCodePoints)) {
      const weight = weights[gram];
      if (!Number.isInteger(weight) || /[\t\n\r]/.test(gram)) throw new Error(`${name}: bad entry ${feature} ${JSON.stringify(gram)}`);
      out.push(`${feature}\t${gram}\t${weight}`);
    }
  }
  return out.join("\n") + "\n";
}

function writeAtomically(file, text) {
  const temp = `${file}.partial`;
  const fd = fs.openSync(temp, "w", 0o644);
  fs.writeSync(fd, text);
  fs.fsyncSync(fd);
  fs.closeSync(fd);
  fs.renameSync(temp, file);
}

const version = JSON.parse(fs.readFileSync(path.join(PACKAGE, "package.json"), "utf8")).version;
fs.mkdirSync(OUT_DIR, { recursive: true });
for (const [name, file] of MODELS) {
  // The model modules are plain data; loaded by path, past the package's export map.
  const { model } = require(path.join(PACKAGE, "dist", "data", "models", `${name}.js`));
  writeAtomically(path.join(OUT_DIR, file), lines(model, name, version));
  console.log(`phrases: assets/phrases/${file}`);
}
