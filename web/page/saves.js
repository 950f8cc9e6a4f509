// SPDX-License-Identifier: GPL-3.0-or-later
// Saved games as files: the names the terminal game uses, and what the page
// accepts when a player brings one in.

export const SAVE_DIR = '/saves';
export const MAX_SAVE_BYTES = 64 * 1024;  // a save is a few kilobytes of text

export function saveFileName(letter) { return `vael_${letter.toLowerCase()}.sav`; }

// The letter of a save file's name, as a browser may have renamed it on
// download ("vael_b (1).sav"), or null.
export function saveLetter(fileName) {
  const m = /^vael_([a-z])(?: ?\(\d+\))?\.sav$/i.exec(fileName);
  return m ? m[1].toLowerCase() : null;
}

// The letters of the saves in a folder listing, in order, each once.
export function savedLetters(names) {
  const letters = new Set();
  for (const name of names) {
    const m = /^vael_([a-z])\.sav$/i.exec(name);
    if (m) letters.add(m[1].toLowerCase());
  }
  return [...letters].sort();
}

// Why `bytes` cannot be a save, or null. The game's loader checks the
// contents when the save is loaded; this keeps out what is plainly no text.
export function uploadProblem(bytes) {
  if (bytes.length === 0) return 'the file is empty';
  if (bytes.length > MAX_SAVE_BYTES) return `the file is larger than a save (${bytes.length} bytes)`;
  if (bytes.includes(0)) return 'the file is not text';
  return null;
}

// Why an uploaded file may not take a save's place, or null: what is plainly
// no save, then what the game's own loader says of it (`load(bytes)` gives
// its reason, naming the line, or an empty text when the file loads).
export function uploadVerdict(bytes, load) {
  const problem = uploadProblem(bytes);
  if (problem) return problem;
  const why = load(bytes);
  return why ? `the game cannot load it (${why})` : null;
}
