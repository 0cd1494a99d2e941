// The page's scripts checked by ESLint's recommended rules (scripts/lint.sh):
// names used but never declared, variables and caught errors never used,
// unreachable code, duplicate keys and the like. Style is not checked.
import js from '@eslint/js';
import globals from 'globals';

export default [
  js.configs.recommended,
  {
    files: ['page/**/*.js'],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'module',
      // createZindo: the factory zindo.js (emcc's output) declares.
      globals: { ...globals.browser, createZindo: 'readonly' },
    },
  },
  {
    // The audio worklet's own global scope, which the globals package has
    // no list of.
    files: ['page/*.worklet.js'],
    languageOptions: {
      globals: {
        AudioWorkletProcessor: 'readonly', registerProcessor: 'readonly',
        sampleRate: 'readonly', currentFrame: 'readonly', currentTime: 'readonly',
      },
    },
  },
  {
    // The page's test runs on node; the functions it hands to the browser
    // (page.evaluate) run in the page.
    files: ['test/**/*.mjs'],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'module',
      globals: { ...globals.node, ...globals.browser },
    },
  },
];
