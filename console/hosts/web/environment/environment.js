// The environment's page: START on the screen (page.js, programs.js), the store's files with
// uploads and downloads, and forms beside the screen for the command-line steps (newsheet,
// namerange, getrange), each showing what its program printed and its exit status.
var WebEnvironment = (function () {
  'use strict';

  var kLargestUpload = 1 << 20;
  var kLongestName = 64;
  var kWorksheets = ['wks', 'wk1', 'wrk', 'wr1'];
  var kTexts = ['csv', 'tva', 'net'];

  function element(id) { return document.getElementById(id); }

  function notice(text) { element('notice').textContent = text; }

  function extensionOf(name) {
    var dot = name.lastIndexOf('.');
    return dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
  }

  // Why an upload is refused, or null: the name is a plain one, the size bounded, and the kind
  // one the suite reads, its first bytes those of that kind (a worksheet opens with its BOF
  // record, the text files hold no NUL).
  function refusal(name, bytes) {
    if (name.length === 0 || name === '.' || name === '..' || /[\/\\\0]/.test(name) ||
        new TextEncoder().encode(name).length > kLongestName)
      return 'not a plain file name';
    if (bytes.length > kLargestUpload) return 'larger than 1 MB';
    var extension = extensionOf(name);
    if (kWorksheets.indexOf(extension) >= 0) {
      var opensWithBof = bytes.length >= 6 && bytes[0] === 0 && bytes[1] === 0 && bytes[2] === 2 && bytes[3] === 0;
      return opensWithBof ? null : 'not a 1-2-3 or Symphony worksheet';
    }
    if (kTexts.indexOf(extension) >= 0) return bytes.indexOf(0) < 0 ? null : 'not a text file';
    return 'not a CSV file, range data, worksheet or network file (.csv, .tva, .wks, .wk1, .wrk, .wr1, .net)';
  }

  function upload(files) {
    var taken = [], refused = [];
    var reads = Array.from(files).map(function (file) {
      // Too large is refused before it is read.
      if (file.size > kLargestUpload) {
        refused.push(file.name + ' (larger than 1 MB)');
        return null;
      }
      return file.arrayBuffer().then(function (contents) {
        var bytes = new Uint8Array(contents);
        var why = refusal(file.name, bytes);
        if (why) refused.push(file.name + ' (' + why + ')');
        else taken.push([file.name, bytes]);
      }, function () { refused.push(file.name + ' (cannot be read)'); });
    });
    Promise.all(reads).then(function () {
      if (taken.length) WebPrograms.changeFiles(taken, []);
      var text = taken.length ? 'Uploaded ' + taken.map(function (file) { return file[0]; }).join(', ') + '.' : '';
      if (refused.length) text += (text ? ' ' : '') + 'Not uploaded: ' + refused.join(', ') + '.';
      notice(text);
    });
  }

  function words(text) { return text.split(/\s+/).filter(function (word) { return word.length > 0; }); }

  // The command line each form gives its program.
  var commandLines = {
    newsheet: function (form) {
      var options = ['--overwrite', '--header', '--labels'].filter(function (option) {
        return form.querySelector('[name="' + option + '"]').checked;
      });
      var line = options.concat([field(form, 'dest')]);
      if (!field(form, 'from')) return line.concat(words(field(form, 'ranges')));
      line = line.concat(['--from', field(form, 'from')]);
      ['outputs', 'classes', 'test', 'seed'].forEach(function (name) {
        if (field(form, name)) line = line.concat(['--' + name, field(form, name)]);
      });
      return line;
    },
    namerange: function (form) {
      var line = [field(form, 'worksheet')].concat(words(field(form, 'names')));
      var deleted = words(field(form, 'delete'));
      if (deleted.length) line = line.concat(['--delete'], deleted);
      if (field(form, 'output')) line = line.concat(['--output', field(form, 'output')]);
      return line;
    },
    getrange: function (form) {
      var line = [field(form, 'worksheet')];
      if (field(form, 'range')) line = line.concat([field(form, 'range'), field(form, 'output')]);
      return line;
    },
  };

  function field(form, name) { return form.querySelector('[name="' + name + '"]').value.trim(); }

  function setUpForm(form) {
    var program = form.dataset.program;
    var button = form.querySelector('button');
    var printed = form.querySelector('.printed');
    var status = form.querySelector('.status');
    button.addEventListener('click', function () {
      var line = [program].concat(commandLines[program](form).filter(function (word) { return word.length > 0; }));
      button.disabled = true;
      printed.textContent = '';
      status.textContent = line.join(' ') + ' runs';
      WebPrograms.runCommand(line, function (exitStatus, output) {
        button.disabled = false;
        printed.textContent = new TextDecoder().decode(output);
        form.dataset.status = String(exitStatus);
        status.textContent = exitStatus < 0 ? program + ' could not be started'
                                            : program + ' ended with exit status ' + exitStatus;
      });
    });
  }

  function setUpDeleting(form) {
    form.querySelector('button').addEventListener('click', function () {
      var name = field(form, 'name');
      WebPage.files().then(function (files) {
        var there = files.has(name);
        if (there) WebPrograms.changeFiles([], [name]);
        form.querySelector('.status').textContent = there ? name + ' deleted' : 'No file ' + name + ' in the store';
        form.dataset.status = there ? '0' : '1';
      });
    });
  }

  function startEnvironment() {
    element('start').disabled = true;
    element('start-status').textContent = '';
    WebPrograms.start('start');
    element('screen').focus();
  }

  function begin() {
    Array.from(document.querySelectorAll('fieldset[data-program]')).forEach(setUpForm);
    setUpDeleting(element('delete-form'));
    element('add-files').addEventListener('change', function () {
      upload(this.files);
      this.value = '';
    });
    element('start').addEventListener('click', startEnvironment);
    WebPrograms.onExit(function (name, exitStatus, fault) {
      element('start').disabled = false;
      element('start').textContent = 'Start the environment again';
      element('start-status').textContent = fault ? name + ' stopped: ' + fault
                                                  : name + ' ended with exit status ' + exitStatus;
      element('start-status').dataset.status = String(exitStatus);
      if (!fault) notice('The environment has ended: "Start the environment again" starts it anew.');
    });
    WebPage.files();
    startEnvironment();
  }

  return { begin: begin, refusal: refusal };
})();
