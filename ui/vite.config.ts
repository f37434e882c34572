/// <reference types="vitest/config" />
import { defineConfig } from 'vite';
import { fontSubset } from './fontSubset';

// The host serves the build's files from its packed asset set: index.html, the start script, one
// style sheet, the icon, the scripts of features that load on demand (dynamic imports of the same
// origin) and the fonts; nothing may be inlined or preloaded by an inline helper.
export default defineConfig({
  plugins: [
    {
      // Nothing is drawn before the script has put the chosen theme on the page, so the panel
      // never shows the other theme first. The entry's script tag is Vite's own, hence here.
      name: 'render-blocking-script',
      transformIndexHtml: {
        order: 'post',
        handler: (html) => html.replace('<script type="module"', '<script type="module" blocking="render"'),
      },
    },
    fontSubset(),
  ],
  base: '/',
  publicDir: false,
  // The classic form, h(type, props, ...children), is the smaller script: the automatic one
  // spells out a children member for every element. Type checking sees the same elements.
  esbuild: { jsx: 'transform', jsxFactory: 'h', jsxFragment: 'Fragment', jsxInject: "import { h, Fragment } from 'preact'" },
  build: {
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    cssCodeSplit: false,
    target: 'es2022',
    // Terser's second pass makes the script a few per cent smaller than esbuild's minifier.
    minify: 'terser',
    terserOptions: { ecma: 2020, module: true, compress: { passes: 2 } },
    reportCompressedSize: false,
    rollupOptions: {
      output: {
        // The one style sheet carries the page's name, like the script.
        assetFileNames: ({ names }) =>
          names.some((name) => name.endsWith('.css')) ? 'assets/index-[hash][extname]' : 'assets/[name]-[hash][extname]',
      },
    },
  },
  test: {
    environment: 'happy-dom',
    include: ['src/**/*.test.{ts,tsx}'],
  },
});
