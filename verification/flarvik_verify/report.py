"""report.html: the suite's results for both models on one offline page."""

import datetime
from html import escape

STYLE = """
body { font-family: "Liberation Sans", Arial, Helvetica, sans-serif; color: #222; background: #fff;
       margin: 0 auto; max-width: 1400px; padding: 16px 24px 48px; }
h1 { font-size: 28px; margin: 8px 0 4px; }
h2 { font-size: 21px; margin: 32px 0 8px; border-bottom: 2px solid #c62828; padding-bottom: 4px; }
h3 { font-size: 16px; margin: 18px 0 6px; }
p.lead { color: #555; margin: 0 0 12px; }
table { border-collapse: collapse; font-size: 13px; margin: 6px 0; }
th, td { border: 1px solid #ccc; padding: 4px 8px; text-align: left; vertical-align: top; }
th { background: #f3f3f3; }
td.measured { white-space: nowrap; }
td.pass { background: #e6f4e6; color: #1b5e20; font-weight: bold; white-space: nowrap; }
td.fail { background: #fdecea; color: #b71c1c; font-weight: bold; white-space: nowrap; }
td.na { background: #f3f3f3; color: #555; white-space: nowrap; }
td.info { color: #555; white-space: nowrap; }
td.vmeasured { max-width: 460px; }
td.vlabel { max-width: 300px; }
td.none { background: #fff8e1; color: #6d4c00; white-space: nowrap; }
p.validation { background: #f5f8fc; border-left: 4px solid #1f77b4; padding: 8px 12px; max-width: 1100px; }
.status { font-size: 17px; padding: 10px 14px; border-radius: 4px; margin: 12px 0; display: inline-block; }
.status.pass { background: #e6f4e6; border: 1px solid #81c784; }
.status.fail { background: #fdecea; border: 1px solid #e57373; }
.status.na { background: #fff8e1; border: 1px solid #ffd54f; }
.pictures { display: grid; grid-template-columns: repeat(auto-fill, minmax(540px, 1fr)); gap: 16px; align-items: start; }
figure { margin: 0; border: 1px solid #e2e2e2; padding: 6px; background: #fff; }
figure svg { display: block; max-width: 100%; height: auto; }
figcaption { font-size: 12px; color: #555; margin-top: 4px; }
svg text { font-size: 11px; fill: #333; font-family: "Liberation Sans", Arial, sans-serif; }
svg .grid { stroke: #e5e5e5; stroke-width: 1; }
svg .box { fill: none; stroke: #999; }
.note { font-size: 12px; color: #666; }
dl.facts dt { font-weight: bold; float: left; clear: left; width: 210px; }
dl.facts dd { margin: 0 0 4px 220px; }
nav a { margin-right: 12px; }
ul.limits li { margin-bottom: 4px; }
"""

LIMITS = {
    "classic": [
        "Nikt nie może stać w miejscu: osoba bez wolnego sąsiada jest usuwana jako zmiażdżona, więc każda kolejka traci ludzi.",
        "Drzwi przepuszczają jedną osobę na komórkę wyjścia w każdym pokoleniu (około 5,3 os./(m·s) przy 0,5 m i 0,376 s), cztery razy więcej niż dopuszczają testy.",
        "Krok po przekątnej trwa tyle samo co krok prosty: marsz po przekątnej jest 1,41 razy szybszy.",
        "Stała kolejność przeglądania planszy (kolumnami od lewej) faworyzuje lewą stronę.",
        "Pole odległości liczone raz na początku przebiegu: ogień nie zmienia tras, ludzie idą przez płonące komórki.",
        "Brak jednostek fizycznych: raport przyjmuje 0,5 m na komórkę i jedno pokolenie = 0,376 s (1,33 m/s).",
        "Brak czasu przed rozpoczęciem ruchu i rozkładu prędkości.",
    ],
    "extended": [
        "Model siatkowy: ruch w ośmiu kierunkach po komórkach 0,5 m, bez sił między osobami; gęstość nie przekracza jednej osoby na komórkę (4 os./m²).",
        "Przepływ przez wyjście ograniczony regułą przepustowości drzwi, nie wynikający z samego ruchu.",
        "Brak schodów, przeciwnego ruchu grup i zachowań społecznych (rodziny, pomoc innym); testy schodów i przeciwnego przepływu nie mają tu planszy.",
        "Ogień przenosi się regułą sąsiedztwa planszy; nie ma dymu ani widoczności.",
    ],
}

NOT_PROVIDED = [
    ("Prędkość na schodach (RiMEA 2 i 3, IMO 2 i 3)", "plansza jest płaska: nie ma schodów"),
    ("Ruch przeciwny (IMO 8)", "ludzie mają jeden cel, wyjście; nie ma grup idących do środka"),
    ("Zator przed schodami (RiMEA 13)", "brak schodów"),
]


def step_facts(steps, models):
    """What the studies of each model used as its step at its defaults."""
    parts = []
    for model in models:
        if model.name in steps:
            step, recorded = steps[model.name]
            source = "zapisany w study.json" if recorded else "przyjęty"
            parts.append(f"model {model.label}: {step:.3f}".replace(".", ",") + f" s ({source})")
    return ("; w badaniach " + ", ".join(parts)) if parts else ""


def status_cell(outcome):
    if outcome is None:
        return '<td class="na">niedostępny</td>'
    if outcome.error:
        return '<td class="fail">błąd</td>'
    if not outcome.applicable:
        return '<td class="na">nie dotyczy</td>'
    return '<td class="pass">zaliczony</td>' if outcome.passed else '<td class="fail">niezaliczony</td>'


def write(path, cases, outcomes, models, info):
    """outcomes: {(case id, model name): Outcome}; models: the two models."""
    extended = models[1]
    verifying = [c for c in cases if not c.validation]
    validating = [c for c in cases if c.validation]
    e_outcomes = [outcomes.get((c.id, "extended")) for c in verifying]
    failed = [o for o in e_outcomes if o is not None and o.applicable and not o.passed]
    if not extended.available:
        status = ('na', "Model rozszerzony niedostępny: flarvik-batch nie przyjmuje --model extended. "
                        "Pokazano tylko wyniki modelu klasycznego.")
    elif failed:
        status = ('fail', f"Model rozszerzony: {len(failed)} stosowalnych testów niezaliczonych.")
    else:
        status = ('pass', "Model rozszerzony: wszystkie stosowalne testy zaliczone.")
    page = ['<!DOCTYPE html>\n<html lang="pl">\n<head>\n<meta charset="utf-8">\n',
            '<title>Weryfikacja modeli ruchu</title>\n<style>', STYLE, '</style>\n</head>\n<body>\n',
            '<h1>Weryfikacja modeli ruchu</h1>\n',
            '<p class="lead">Testy weryfikacyjne ewakuacji (RiMEA, IMO MSC.1/Circ.1238, ISO 20414) odtworzone na '
            'planszy Flarvik i uruchomione jako badania flarvik-batch dla obu modeli ruchu'
            + (', oraz walidacja: model rozszerzony porównany z opublikowanymi pomiarami ruchu ludzi' if validating else '')
            + '.</p>\n',
            f'<div class="status {status[0]}">{escape(status[1])}</div>\n',
            validation_summary(validating, outcomes, extended),
            '<nav><a href="#zestawienie">Zestawienie</a><a href="#testy">Testy</a>'
            + ('<a href="#walidacja">Walidacja</a>' if validating else '') +
            '<a href="#nie-dotyczy">Testy, które nie mają zastosowania</a><a href="#ograniczenia">Ograniczenia modeli</a></nav>\n',
            '<h2 id="zestawienie">Zestawienie</h2>\n<dl class="facts">',
            f'<dt>Data</dt><dd>{escape(info["date"])}</dd>',
            f'<dt>Program</dt><dd>{escape(info["batch"])} {escape(info["version"])}</dd>',
            f'<dt>Zakres</dt><dd>{"skrócony (mniej przebiegów: przedziały ufności szersze)" if info["reduced"] else "pełny"}</dd>',
            f'<dt>Badania</dt><dd>{info["studies"]} (foldery w studies/ obok tego raportu)</dd>',
            '<dt>Skala</dt><dd>0,5 m na komórkę; krok modelu klasycznego przyjęty jako 0,376 s (1,33 m/s); '
            'krok modelu rozszerzonego = komórka / największa prędkość swobodna (0,376 s domyślnie)'
            + step_facts(info.get("steps", {}), models) + '</dd>',
            '<dt>Model klasyczny</dt><dd>ExitSeekPercent 100 (każdy dąży do najbliższego wyjścia), bez efektu grupowego</dd>',
            '<dt>Model rozszerzony</dt><dd>' + ('ustawienia domyślne, poza parametrami, które test zmienia'
                                                 if extended.available else 'niedostępny') + '</dd>',
            '</dl>\n<table>\n<tr><th>Test</th><th>Wzorzec</th><th>Model klasyczny</th><th>Model rozszerzony</th></tr>\n']
    for case in verifying:
        page.append(f'<tr><td><a href="#{case.id}">{escape(case.id[:2])}. {escape(case.title)}</a></td>'
                    f'<td>{escape(case.get("standard", ""))}</td>'
                    f'{status_cell(outcomes.get((case.id, "classic")))}{status_cell(outcomes.get((case.id, "extended")))}</tr>\n')
    page.append('</table>\n<p class="note">Wynik modelu klasycznego jest pokazany dla porównania i nie wpływa na '
                'wynik zestawu: zestaw jest zaliczony, gdy model rozszerzony zalicza każdy test, który go dotyczy.</p>\n')
    page.append('<h2 id="testy">Testy</h2>\n')
    for case in verifying:
        page.append(section(case, [outcomes.get((case.id, m.name)) for m in models], models, info))
    if validating:
        page.append(validation_part(validating, outcomes, models, info))
    page.append('<h2 id="nie-dotyczy">Testy, które nie mają zastosowania</h2>\n<ul>\n')
    for case in cases:
        for model in models:
            o = outcomes.get((case.id, model.name))
            if o is not None and not o.applicable:
                page.append(f'<li><b>{escape(case.title)}</b>, model {escape(model.label)}: {escape(o.reason)}</li>\n')
    for name, reason in NOT_PROVIDED:
        page.append(f'<li><b>{escape(name)}</b>, oba modele: {escape(reason)}</li>\n')
    page.append('</ul>\n<h2 id="ograniczenia">Znane ograniczenia modeli</h2>\n')
    for model in models:
        page.append(f'<h3>Model {escape(model.label)}</h3>\n<ul class="limits">\n')
        page += [f'<li>{escape(text)}</li>\n' for text in LIMITS[model.name]]
        page.append('</ul>\n')
    page.append('<p class="note">Jak czytać raport: docs/verification.md. Średnie z przebiegów, w nawiasach 95 % '
                'przedział ufności średniej (rozkład t), n = liczba przebiegów albo części badania.</p>\n')
    page.append('</body>\n</html>\n')
    with open(path, "w", encoding="utf-8") as target:
        target.write("".join(page))


def section(case, outcomes, models, info):
    runs = case.runs(info["reduced"])
    sampled = f'{runs} na badanie, ziarna {case.seed} do {case.seed + runs - 1}' if runs else \
        "przebiegi i ziarna badań pozostałych testów"
    parts = [f'<section id="{case.id}"><h3>{escape(case.id[:2])}. {escape(case.title)}</h3>\n<dl class="facts">',
             f'<dt>Wzorzec</dt><dd>{escape(case.get("standard", ""))}</dd>',
             f'<dt>Cel</dt><dd>{escape(case["purpose"])}</dd>',
             f'<dt>Oczekiwany wynik</dt><dd>{escape(case["expected"])}</dd>',
             f'<dt>Skala</dt><dd>{escape(case.get("scale", ""))}</dd>',
             f'<dt>Przebiegi i ziarna</dt><dd>{sampled}</dd>']
    if case["boards"]:
        parts.append(f'<dt>Plansze</dt><dd>{escape(", ".join(case["boards"]))} (verification/{escape(case.id)})</dd>')
    parts.append('</dl>\n<table>\n<tr><th>Model</th><th>Kryterium</th><th>Oczekiwane</th>'
                 '<th>Zmierzone (średnia [95 % przedział])</th><th>Wynik</th></tr>\n')
    for model, outcome in zip(models, outcomes):
        if outcome is None:
            parts.append(f'<tr><td>{escape(model.label)}</td><td colspan="3">model niedostępny</td><td class="na">—</td></tr>\n')
            continue
        if outcome.error:
            parts.append(f'<tr><td>{escape(model.label)}</td><td colspan="3">{escape(outcome.error)}</td>'
                         '<td class="fail">błąd</td></tr>\n')
            continue
        if not outcome.applicable:
            parts.append(f'<tr><td>{escape(model.label)}</td><td colspan="3">nie dotyczy: {escape(outcome.reason)}</td>'
                         '<td class="na">nie dotyczy</td></tr>\n')
            continue
        for c in outcome.criteria:
            note = f'<br><span class="note">{escape(c.reduced_note)}</span>' if c.reduced_note and info["reduced"] else ""
            result = '<td class="pass">zaliczone</td>' if c.passed else '<td class="fail">niezaliczone</td>'
            parts.append(f'<tr><td>{escape(model.label)}</td><td>{escape(c.label)}</td><td>{escape(c.expected)}{note}</td>'
                         f'<td class="measured">{escape(c.measured)}</td>{result}</tr>\n')
    parts.append('</table>\n')
    for model, outcome in zip(models, outcomes):
        if outcome is not None:
            for note in outcome.notes:
                parts.append(f'<p class="note">Model {escape(model.label)}: {escape(note)}</p>\n')
    figures = [(m, caption, chart) for m, o in zip(models, outcomes) if o is not None for caption, chart in o.charts]
    if figures:
        parts.append('<div class="pictures">\n')
        for model, caption, chart in figures:
            parts.append(f'<figure>{chart}<figcaption>Model {escape(model.label)}: {escape(caption)}</figcaption></figure>\n')
        parts.append('</div>\n')
    parts.append('</section>\n')
    return "".join(parts)


def today():
    return datetime.datetime.now().strftime("%Y-%m-%d %H:%M")


VERDICT = {"agrees": ("pass", "zgodny"), "disagrees": ("fail", "niezgodny"), "incomplete": ("none", "niepełny"),
           "error": ("fail", "błąd"), "n/a": ("na", "nie dotyczy")}
LINE = {"pass": "zgodne", "fail": "niezgodne", "info": "informacyjnie", "none": "brak pomiaru"}


def verdict_cell(outcome):
    if outcome is None:
        return '<td class="na">niedostępny</td>'
    css, text = VERDICT[outcome.verdict]
    return f'<td class="{css}">{text}</td>'


def validation_summary(cases, outcomes, extended):
    """One line under the suite's result: how the validation tests came out."""
    if not cases or not extended.available:
        return ""
    counts = {}
    for case in cases:
        outcome = outcomes.get((case.id, "extended"))
        if outcome is not None:
            counts[outcome.verdict] = counts.get(outcome.verdict, 0) + 1
    words = [("agrees", "zgodne z eksperymentami"), ("disagrees", "niezgodne"), ("incomplete", "niepełne"),
             ("error", "z błędem")]
    parts = [f"{word}: {counts[key]}" for key, word in words if counts.get(key)]
    return (f'<p class="note"><a href="#walidacja">Walidacja</a> (nie wpływa na wynik zestawu): '
            f'{escape(", ".join(parts) or "brak wyników")} (z {len(cases)} testów).</p>\n')


def validation_part(cases, outcomes, models, info):
    """Walidacja: the extended model against experiments, a table of every
    verdict line, then each test with its charts, then the data's sources."""
    from .checks_validation import tables
    extended = outcomes
    parts = ['<h2 id="walidacja">Walidacja</h2>\n',
             '<p class="validation">Walidacja porównuje model rozszerzony z pomiarami ruchu ludzi opublikowanymi w '
             'literaturze (dane w verification/experiments/, każda seria ze źródłem). Werdykt mówi uczciwie, gdzie '
             'model zgadza się z eksperymentem w granicach tolerancji, a gdzie nie i o ile. Werdykty walidacji nie '
             'zmieniają wyniku zestawu weryfikacyjnego. Wiersze <i>informacyjnie</i> (np. przebieg bez reguły drzwi) '
             'pokazano do odczytu; <i>brak pomiaru</i>: flarvik-batch nie oferuje ustawienia, którego wiersz '
             'potrzebuje.</p>\n',
             '<table>\n<tr><th>Test</th><th>Porównanie</th><th>Dane</th><th>Tolerancja</th><th>Zmierzone</th>'
             '<th>Werdykt</th></tr>\n']
    for case in cases:
        outcome = extended.get((case.id, "extended"))
        head = f'<a href="#{case.id}">{escape(case.id[:2])}. {escape(case.title)}</a>'
        if outcome is None or not outcome.applicable or outcome.error:
            reason = ("model rozszerzony niedostępny" if outcome is None else
                      (outcome.error or outcome.reason))
            parts.append(f'<tr><td>{head}</td><td colspan="4">{escape(reason)}</td>{verdict_cell(outcome)}</tr>\n')
            continue
        lines = [c for c in outcome.criteria if c.state != "info" or c.data not in (None, "(punkt modelu)",
                                                                                   "(punkty modelu)")]
        for k, c in enumerate(lines):
            first = f'<td rowspan="{len(lines)}">{head}<br>{verdict_badge(outcome)}</td>' if k == 0 else ""
            parts.append(f'<tr>{first}<td class="vlabel">{escape(c.label)}</td><td>{escape(c.data or "")}</td>'
                         f'<td>{escape(c.expected)}</td><td class="vmeasured">{escape(c.measured)}</td>'
                         f'<td class="{c.state}">{LINE[c.state]}</td></tr>\n')
    parts.append('</table>\n')
    for case in cases:
        parts.append(validation_section(case, outcomes.get((case.id, "extended")), info))
    data = tables(cases[0])
    parts.append('<h3 id="zrodla">Dane eksperymentów i ich źródła</h3>\n<table>\n'
                 '<tr><th>Seria</th><th>Źródło</th><th>Co zawiera tabela</th></tr>\n')
    for series, row in data.sources.items():
        parts.append(f'<tr><td>{escape(row["label"])}</td><td>{escape(row["reference"])}</td>'
                     f'<td>{escape(row["table"])}</td></tr>\n')
    parts.append('</table>\n')
    return "".join(parts)


def validation_section(case, outcome, info):
    runs = case.runs(info["reduced"])
    parts = [f'<section id="{case.id}"><h3>{escape(case.id[:2])}. {escape(case.title)} {verdict_badge(outcome)}</h3>\n'
             '<dl class="facts">',
             f'<dt>Dane</dt><dd>{escape(case.get("standard", ""))}</dd>',
             f'<dt>Cel</dt><dd>{escape(case["purpose"])}</dd>',
             f'<dt>Tolerancja</dt><dd>{escape(case["expected"])}</dd>',
             f'<dt>Skala</dt><dd>{escape(case.get("scale", ""))}</dd>',
             f'<dt>Przebiegi i ziarna</dt><dd>{runs} na badanie, ziarna {case.seed} do {case.seed + runs - 1}</dd>',
             f'<dt>Plansze</dt><dd>{len(case["boards"])} plansz w verification/{escape(case.id)}</dd></dl>\n']
    if outcome is None or outcome.error or not outcome.applicable:
        text = "model rozszerzony niedostępny" if outcome is None else (outcome.error or outcome.reason)
        parts.append(f'<p class="note">{escape(text)}</p>\n</section>\n')
        return "".join(parts)
    parts.append('<table>\n<tr><th>Porównanie</th><th>Dane</th><th>Tolerancja</th>'
                 '<th>Zmierzone (średnia [95 % przedział])</th><th>Werdykt</th></tr>\n')
    for c in outcome.criteria:
        parts.append(f'<tr><td class="vlabel">{escape(c.label)}</td><td>{escape(c.data or "")}</td><td>{escape(c.expected)}</td>'
                     f'<td class="vmeasured">{escape(c.measured)}</td><td class="{c.state}">{LINE[c.state]}</td></tr>\n')
    parts.append('</table>\n')
    for note in outcome.notes:
        parts.append(f'<p class="note">{escape(note)}</p>\n')
    if outcome.charts:
        parts.append('<div class="pictures">\n')
        for caption, chart in outcome.charts:
            parts.append(f'<figure>{chart}<figcaption>Model rozszerzony: {escape(caption)}</figcaption></figure>\n')
        parts.append('</div>\n')
    parts.append('</section>\n')
    return "".join(parts)


def verdict_badge(outcome):
    if outcome is None:
        return ""
    css, text = VERDICT[outcome.verdict]
    return f'<span class="status {css}" style="font-size:13px;padding:2px 8px;margin:0 0 0 8px">{text}</span>'
