// The site's Content-Security-Policy: strict as written, in force, and costing nothing: the
// page, its service worker and a start with no network work under it with no violation, in
// the test build and in the site as it ships.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { cpSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launchBrowser, press, serveSite, shippedSiteDirectory, siteDirectory } from "./browser.mjs";
import { assertScreen, waitingFor } from "./guide_page.mjs";

let browser;

before(async () => {
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
});

const pageOf = (directory) => readFileSync(join(directory, "index.html"), "utf8");

// The policy's directives, each name to its sources.
function policyOf(html) {
  const content = /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/.exec(html)?.[1];
  assert.ok(content, "the page has a policy");
  return new Map(content.split(";").map((directive) => directive.trim().split(/\s+/))
    .filter(([name]) => name).map(([name, ...sources]) => [name, sources]));
}

describe("the policy as written", () => {
  for (const [site, directory] of [["the test build", siteDirectory], ["the shipped site", shippedSiteDirectory]]) {
    test(`strict, and first in the head, in ${site}`, () => {
      const html = pageOf(directory);
      const policy = policyOf(html);
      assert.deepEqual(policy.get("default-src"), ["'none'"]);
      for (const name of ["object-src", "base-uri", "form-action"]) assert.deepEqual(policy.get(name), ["'none'"], name);
      // Only the page's own files and its inline elements by hash: no host, scheme or wildcard.
      for (const [name, sources] of policy) {
        for (const source of sources) {
          assert.match(source, /^'(self|none|wasm-unsafe-eval|sha256-[A-Za-z0-9+/]{43}=)'$/, `${name} allows ${source}`);
        }
      }
      assert.ok(policy.get("script-src").includes("'self'") && policy.get("script-src").includes("'wasm-unsafe-eval'"));
      // A policy governs only what is parsed after it.
      assert.match(html, /^<!DOCTYPE html>\s*<html[^>]*>\s*<head>\s*<meta charset="utf-8">\s*<meta http-equiv="Content-Security-Policy"/);
    });

    test(`no inline event handler or style attribute in ${site}, its picture included`, () => {
      const markup = pageOf(directory).replace(/<(script|style)\b[^>]*>[\s\S]*?<\/\1>/g, "");
      const found = [];
      for (const [tag] of markup.matchAll(/<[a-zA-Z][^>]*>/g)) {
        for (const [, name] of tag.matchAll(/\s([^\s=/>]+)(?:="[^"]*")?/g)) {
          if (/^(on|style$)/i.test(name)) found.push(tag.slice(0, 80));
        }
      }
      assert.deepEqual(found, []);
    });
  }
});

function keepMessages(page, messages) {
  page.on("console", (message) => messages.push(`${message.type()}: ${message.text()}`));
  page.on("pageerror", (error) => messages.push(`pageerror: ${error.message}`));
}

// Violations the page reports to itself, from before its first script to the last reload.
async function watchViolations(page) {
  await page.evaluateOnNewDocument(() => {
    window.violations = [];
    document.addEventListener("securitypolicyviolation", (event) => {
      window.violations.push(`${event.effectiveDirective} ${event.blockedURI} ${event.sample}`);
    });
  });
}

// The console and errors of the service worker the context starts, from when it starts.
function watchServiceWorker(context, messages) {
  context.on("targetcreated", async (target) => {
    if (target.type() !== "service_worker") return;
    const session = await target.createCDPSession();
    session.on("Runtime.consoleAPICalled", (event) => messages.push(`worker ${event.type}: ${JSON.stringify(event.args)}`));
    session.on("Runtime.exceptionThrown", (event) => messages.push(`worker exception: ${event.exceptionDetails.text}`));
    session.on("Log.entryAdded", ({ entry }) => messages.push(`worker ${entry.level}: ${entry.text}`));
    await Promise.all([session.send("Runtime.enable"), session.send("Log.enable")]);
  });
}

describe("the page under its policy", () => {
  test("runs, installs its service worker and starts again with no network, with no violation", async () => {
    const copy = mkdtempSync(join(tmpdir(), "lha-guide-site-"));
    cpSync(siteDirectory, copy, { recursive: true });
    const server = await serveSite(copy);
    const context = await browser.browser.createBrowserContext();
    const messages = [];
    watchServiceWorker(context, messages);
    const page = await context.newPage();
    keepMessages(page, messages);
    await watchViolations(page);
    await page.setViewport({ width: 1000, height: 700 });
    await page.goto(server.url);
    await waitingFor(page, "keyPoll");
    await assertScreen(page, "title_screen");
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null ||
                                     new Promise((taken) => navigator.serviceWorker.addEventListener("controllerchange", () => taken(true))));
    await press(page, "c");
    await assertScreen(page, "topic_3");
    await server.close();  // no network from here
    await page.reload();
    await waitingFor(page, "keyPoll");
    await assertScreen(page, "title_screen");
    await press(page, "g");
    await assertScreen(page, "topic_2");
    assert.deepEqual(await page.evaluate(() => window.violations), []);
    assert.deepEqual(messages.filter((message) => !message.startsWith("requestfailed")), []);
    await context.close();
    rmSync(copy, { recursive: true, force: true });
  });

  test("is in force: an injected inline script and an inline event handler are refused", async () => {
    const server = await serveSite(siteDirectory);
    const context = await browser.browser.createBrowserContext();
    const page = await context.newPage();
    await watchViolations(page);
    await page.goto(server.url);
    await waitingFor(page, "keyPoll");
    const ran = await page.evaluate(() => {
      const script = document.createElement("script");
      script.textContent = "window.injected = true;";
      document.body.appendChild(script);
      const button = document.createElement("button");
      button.setAttribute("onclick", "window.handled = true;");
      document.body.appendChild(button);
      button.click();
      return { injected: window.injected ?? false, handled: window.handled ?? false };
    });
    assert.deepEqual(ran, { injected: false, handled: false });
    await page.waitForFunction(() => window.violations.length >= 2);
    const directives = (await page.evaluate(() => window.violations)).map((violation) => violation.split(" ")[0]);
    assert.deepEqual(directives.sort(), ["script-src-attr", "script-src-elem"]);
    await context.close();
    await server.close();
  });

  test("the shipped site runs its guide with no violation", async () => {
    const server = await serveSite(shippedSiteDirectory);
    const context = await browser.browser.createBrowserContext();
    const page = await context.newPage();
    const messages = [];
    keepMessages(page, messages);
    await watchViolations(page);
    await page.goto(server.url);
    await page.waitForFunction(() => performance.getEntriesByName("first complete frame").length > 0);
    await page.evaluate(() => navigator.serviceWorker.ready);
    assert.deepEqual(await page.evaluate(() => window.violations), []);
    assert.deepEqual(messages, []);
    await context.close();
    await server.close();
  });
});
