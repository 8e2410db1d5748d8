// Lighthouse, pinned by package-lock.json, run on the shipped site in the installed Chromium
// with its mobile and desktop presets, the files sent gzip-compressed as a production host
// sends them: 100 in accessibility, best practices and SEO, and at least 98 in performance.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import lighthouse from "lighthouse";
import desktopConfig from "lighthouse/core/config/desktop-config.js";
import { launchBrowser, serveSite, shippedSiteDirectory } from "./browser.mjs";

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

const categories = ["performance", "accessibility", "best-practices", "seo"];
const least = { performance: 98, accessibility: 100, "best-practices": 100, seo: 100 };

describe("Lighthouse", () => {
  for (const [preset, config] of [["mobile", undefined], ["desktop", desktopConfig]]) {
    test(`the ${preset} preset`, async (t) => {
      const context = await browser.browser.createBrowserContext();
      const page = await context.newPage();
      const result = await lighthouse(server.url, { onlyCategories: categories, logLevel: "error",
                                                    output: "json" }, config, page);
      const { lhr } = result;
      const scores = Object.fromEntries(categories.map((name) => [name, Math.round(lhr.categories[name].score * 100)]));
      // Every audit that cost a point, for the message.
      const failing = Object.values(lhr.audits)
        .filter((audit) => audit.score !== null && audit.score < 1 && audit.scoreDisplayMode !== "informative" &&
                           audit.scoreDisplayMode !== "notApplicable" && audit.scoreDisplayMode !== "manual")
        .map((audit) => `${audit.id} ${audit.score} ${audit.displayValue ?? ""}`);
      for (const name of categories) {
        assert.ok(scores[name] >= least[name],
                  `${preset}: ${name} ${scores[name]} (${JSON.stringify(scores)}; ${failing.join("; ")})`);
      }
      t.diagnostic(`${preset}: ${JSON.stringify(scores)}`);
      await context.close();
    });
  }
});
