// Lighthouse on the shipped site, the files sent gzip-compressed as a production host sends
// them, with its mobile and desktop presets: 100 in accessibility, best practices and SEO.
// Performance is printed here and held to its target by bench/web.sh: it is scored from
// the main thread's tasks as measured, so it says how busy the machine is as much as how
// the page loads.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { launchBrowser, serveSite, shippedSiteDirectory } from "./browser.mjs";
import { categories, lighthouseScores, presets } from "./lighthouse_scores.mjs";

let server;
let browser;

before(async () => {
  server = await serveSite(shippedSiteDirectory, { gzip: true });
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

describe("Lighthouse", () => {
  for (const [preset, config] of presets) {
    test(`the ${preset} preset`, async (t) => {
      const { scores, failing } = await lighthouseScores(browser.browser, server.url, config);
      for (const name of categories.filter((name) => name !== "performance")) {
        assert.equal(scores[name], 100, `${preset}: ${name} ${scores[name]} (${failing})`);
      }
      t.diagnostic(`${preset}: ${JSON.stringify(scores)}`);
    });
  }
});
