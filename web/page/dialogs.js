// Modal dialogs as the window has them: the message box ("Uwaga !!!" and
// the error report), the four settings dialogs with their captions, labels
// and Cancel/OK, and the "Model ruchu" dialog. A dialog closes after every
// OK, also after a refused value, as the window's do.
'use strict';

const Modal = {
  open: 0,  // dialogs and message boxes on screen: the run waits while any is
};

// A modal window with `title`; `build(body)` fills it. Resolves with the
// button pressed ('ok' or 'cancel') once it has closed.
function ShowModal(title, build, { okText = 'OK', cancelText = 'Cancel', id = '' } = {}) {
  return new Promise((resolve) => {
    const dialog = document.createElement('dialog');
    dialog.className = 'modal';
    if (id) dialog.id = id;
    const caption = document.createElement('div');
    caption.className = 'caption';
    caption.textContent = title;
    const body = document.createElement('form');
    body.method = 'dialog';
    body.className = 'body';
    const focus = build(body);
    const buttons = document.createElement('div');
    buttons.className = 'buttons';
    let cancel = null;
    if (cancelText) {
      cancel = document.createElement('button');
      cancel.type = 'button';
      cancel.className = 'push BitBtn1';
      cancel.textContent = cancelText;
      buttons.append(cancel);
    }
    const ok = document.createElement('button');
    ok.type = 'submit';
    ok.className = 'push BitBtn2';
    ok.textContent = okText;
    buttons.append(ok);
    body.append(buttons);
    dialog.append(caption, body);
    document.getElementById('Dialogs').append(dialog);
    let result = 'cancel';
    const close = (r) => { result = r; dialog.close(); };
    body.addEventListener('submit', (e) => { e.preventDefault(); close('ok'); });
    if (cancel) cancel.addEventListener('click', () => close('cancel'));
    dialog.addEventListener('cancel', (e) => { e.preventDefault(); close('cancel'); });
    dialog.addEventListener('close', () => {
      dialog.remove();
      Modal.open -= 1;
      resolve(result);
    });
    Modal.open += 1;
    dialog.showModal();
    (focus || ok).focus();
  });
}

// The application's message box: one OK button.
function MessageBox(text, caption) {
  return ShowModal(caption, (body) => {
    const p = document.createElement('p');
    p.className = 'message';
    p.textContent = text;
    body.append(p);
  }, { cancelText: '', id: 'MessageBox' });
}

// The default report of an error: its message with a full stop, under the
// application's title.
function ShowError(message) {
  const text = message.length > 0 && message.charCodeAt(message.length - 1) > 46 ? message + '.' : message;
  return MessageBox(text, 'Flarvik');
}

function Field(body, label, value, id) {
  const row = document.createElement('label');
  row.className = 'row';
  const text = document.createElement('span');
  text.textContent = label;
  const input = document.createElement('input');
  input.className = 'edit';
  input.id = id;
  input.value = value;
  row.append(text, input);
  body.append(row);
  return input;
}

// A dialog of edit fields: shows `values`, returns the texts on OK, or null.
async function FieldsDialog(title, labels, values, id) {
  const inputs = [];
  const pressed = await ShowModal(title, (body) => {
    labels.forEach((label, k) => inputs.push(Field(body, label, values[k], `${id}-Edit${k + 1}`)));
    return inputs[0];
  }, { id });
  return pressed === 'ok' ? inputs.map((i) => i.value) : null;
}

async function FireDialog(session) {
  const texts = await FieldsDialog('Parametry ognia', [
    'Ogień wygasa z osamotnienia gdy sąsiadów jest mniej niż',
    'Ogień wygasa z przeludnienia gdy sąsiadów jest więcej niż',
    'Nowy ogień powstaje gdy sąsiadów jest conajmniej',
    'ale nie więcej niż:',
  ], session.fireDialogShow(), 'Form2');
  if (texts === null) return;
  const problem = session.fireDialogOk(texts);
  if (problem) await MessageBox(problem, 'Uwaga !!!');
}

// True when the board was made anew (or the width changed).
async function SizeDialog(session) {
  const texts = await FieldsDialog('Parametry planszy',
    ['Szerokość planszy <3,100>: ', 'Wysokość planszy <3,100>:'], session.sizeDialogShow(), 'Form3');
  if (texts === null) return false;
  const problem = session.sizeDialogOk(texts);
  if (problem) await MessageBox(problem, 'Uwaga !!!');
  return true;
}

async function PeopleDialog(session) {
  const shown = session.peopleDialogShow();
  let inputs = [];
  let box = null;
  const pressed = await ShowModal('Parametry ludzików', (body) => {
    inputs = [
      Field(body, 'Prawdopodobieństwo z jakim człowiek dąży do wyjscia:', shown[0], 'Form4-Edit1'),
      Field(body, 'Liczba popażeń po których następuje smierc:', shown[1], 'Form4-Edit2'),
    ];
    const row = document.createElement('label');
    row.className = 'row check';
    box = document.createElement('input');
    box.type = 'checkbox';
    box.id = 'Form4-CheckBox1';
    box.checked = shown[2] === '1';
    row.append(box, document.createTextNode('Efekt grupowy'));
    body.append(row);
    return null;  // the focus starts on the first of the tab order, Cancel
  }, { id: 'Form4' });
  if (pressed !== 'ok') return;
  const problem = session.peopleDialogOk([inputs[0].value, inputs[1].value, box.checked ? '1' : '0']);
  if (problem) await MessageBox(problem, 'Uwaga !!!');
}

// True when new colours were stored.
async function ColorsDialog(session) {
  const current = session.colors();
  const labels = ['Kolor ognia:', 'Kolor człowieka:', 'Kolor człowieka w ogniu:', 'Kolor scian:', 'Kolor tła'];
  const boxes = [];
  const pressed = await ShowModal('Parametry programu', (body) => {
    labels.forEach((label, k) => {
      const row = document.createElement('label');
      row.className = 'row';
      const text = document.createElement('span');
      text.textContent = label;
      const select = document.createElement('select');
      select.id = `Form5-ColorBox${k + 1}`;
      for (const [name, value] of NamedColors) {
        const option = document.createElement('option');
        option.value = String(value);
        option.textContent = '■ ' + name;
        option.style.color = CssColor(value);
        select.append(option);
      }
      select.value = String(current[k] >>> 0);
      row.append(text, select);
      body.append(row);
      boxes.push(select);
    });
    return null;
  }, { id: 'Form5' });
  if (pressed !== 'ok') return false;
  const problem = session.colorsDialogOk(boxes.map((b) => Number(b.value)));
  if (problem) {
    await MessageBox(problem, 'Uwaga !!!');
    return false;
  }
  return true;
}

// "Model ruchu": classic or extended, and the extended model's parameters.
async function MovementDialog(session, module, running) {
  const parameters = module.movementParameters();
  const values = session.movementValues();
  let classic = null;
  const inputs = [];
  // The fields' numbers, read with a decimal comma or point.
  const numbers = () => parameters.map((p, k) => {
    if (!inputs[k]) return values[k];
    const text = inputs[k].value.trim().replace(',', '.');
    return text === '' ? NaN : Number(text);
  });
  const pressed = await ShowModal('Model ruchu', (body) => {
    const choice = (text, value) => {
      const row = document.createElement('label');
      row.className = 'row check';
      const radio = document.createElement('input');
      radio.type = 'radio';
      radio.name = 'model';
      radio.value = value;
      radio.checked = session.movementModel() === value;
      row.append(radio, document.createTextNode(text));
      body.append(row);
      return radio;
    };
    classic = choice('Klasyczny (jak dotąd: każdy krok w każdym pokoleniu)', 'classic');
    const extended = choice('Rozszerzony (pole odległości, metry i sekundy)', 'extended');
    const group = document.createElement('fieldset');
    const legend = document.createElement('legend');
    legend.textContent = 'Parametry modelu rozszerzonego';
    group.append(legend);
    const comma = (v) => String(v).replace('.', ',');
    parameters.forEach((p, k) => {
      if (p.model !== 'extended') return;
      const input = Field(group, p.label + ':', comma(values[k]), `Movement-${p.name}`);
      input.title = `od ${comma(p.low)} do ${comma(p.high)}`;
      if (p.unit) input.after(document.createTextNode(' ' + p.unit));
      inputs[k] = input;
    });
    // The time of a generation as the fields give it, as the window shows it.
    const stepRow = document.createElement('p');
    stepRow.className = 'row';
    const stepTime = document.createElement('span');
    stepTime.id = 'MovementStepTime';
    stepRow.append(document.createTextNode('Czas pokolenia: '), stepTime);
    group.append(stepRow);
    const showStepTime = () => {
      const t = module.movementStepTime('extended', numbers());
      stepTime.textContent = Number.isFinite(t) ? `${comma(Number(t.toPrecision(3)))} s` : '—';
    };
    group.addEventListener('input', showStepTime);
    showStepTime();
    // The parameters are open while the extended model is chosen, as in the window.
    const enable = () => inputs.forEach((input) => { if (input) input.disabled = !extended.checked; });
    classic.addEventListener('change', enable);
    extended.addEventListener('change', enable);
    enable();
    body.append(group);
    const note = document.createElement('p');
    note.className = 'note';
    note.textContent = 'W modelu rozszerzonym nikt nie ginie z zagniecenia: kto nie może zrobić kroku, ' +
      'czeka. Prawdopodobieństwo dążenia do wyjścia i efekt grupowy nie są w nim używane.';
    body.append(note);
    if (running) {
      const p = document.createElement('p');
      p.className = 'note';
      p.textContent = 'Model można zmienić, gdy symulacja nie trwa.';
      body.append(p);
    }
    return null;
  }, { id: 'MovementDialog', cancelText: 'Anuluj' });
  if (pressed !== 'ok' || running) return;
  const chosen = numbers();
  if (chosen.some((n) => !Number.isFinite(n))) {
    await MessageBox('Błędne parametry modelu rozszerzonego: to nie liczba.', 'Model ruchu');
    return;
  }
  const problem = session.setMovement(classic.checked ? 'classic' : 'extended', chosen);
  if (problem) await MessageBox(`Błędne parametry modelu rozszerzonego: ${problem}.`, 'Model ruchu');
}
