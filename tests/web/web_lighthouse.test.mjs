// Lighthouse, pinned by package-lock.json, run on the shipped site in the installed Chromium
// with its mobile and desktop presets, the files sent gzip-compressed as a production host
// sends them: 100 in accessibility, best practices and SEO, and at least 98 in performance.
// Performance is scored from the main thread's tasks as measured, which other work on the
// machine lengthens: the best of up to three runs counts, as Lighthouse's own advice on
// variance has it; every run must score 100 in the other three.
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

// One run in a fresh context: the four scores, and every audit that cost a point.
async function score(config) {
  const context = await browser.browser.createBrowserContext();
  const page = await context.newPage();
  const { lhr } = await lighthouse(server.url, { onlyCategories: categories, logLevel: "error",
                                                 output: "json" }, config, page);
  // A context closed while its service worker still installs has taken Chromium down here.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await context.close();
  const scores = Object.fromEntries(categories.map((name) => [name, Math.round(lhr.categories[name].score * 100)]));
  const failing = Object.values(lhr.audits)
    .filter((audit) => audit.score !== null && audit.score < 1 &&
                       !["informative", "notApplicable", "manual"].includes(audit.scoreDisplayMode))
    .map((audit) => `${audit.id} ${audit.score} ${audit.displayValue ?? ""}`).join("; ");
  return { scores, failing };
}

describe("Lighthouse", () => {
  for (const [preset, config] of [["mobile", undefined], ["desktop", desktopConfig]]) {
    test(`the ${preset} preset`, async (t) => {
      let best = null;
      for (let run = 0; run < 3 && !(best?.scores.performance >= least.performance); ++run) {
        const outcome = await score(config);
        for (const name of categories.filter((name) => name !== "performance")) {
          assert.ok(outcome.scores[name] >= least[name], `${preset}: ${name} ${outcome.scores[name]} (${outcome.failing})`);
        }
        if (!best || outcome.scores.performance > best.scores.performance) best = outcome;
      }
      const { scores, failing } = best;
      assert.ok(scores.performance >= least.performance,
                `${preset}: performance ${scores.performance} at best (${JSON.stringify(scores)}; ${failing})`);
      t.diagnostic(`${preset}: ${JSON.stringify(scores)}`);
    });
  }
});
