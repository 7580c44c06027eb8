// The page's first view at its bare address: ORVALE2, the lesson, or the application environment.
// An address with ORVALE2's parameters (a link to a lesson) goes straight to ORVALE2, as does the
// bare address in a tab where ORVALE2 ran (a reload, a switch turned off).
var WebChoice = (function () {
  'use strict';

  var kChosen = 'ORVALE2 chosen';

  function remembered() {
    try {
      return sessionStorage.getItem(kChosen) === 'yes';
    } catch (e) {
      return false;
    }
  }

  function remember() {
    try {
      sessionStorage.setItem(kChosen, 'yes');
    } catch (e) {
      // A browser that keeps nothing asks again at a reload.
    }
  }

  function option(tag, name, text) {
    var box = document.createElement('div');
    box.style.cssText = 'margin:16px 0';
    var chooser = document.createElement(tag);
    chooser.textContent = name;
    chooser.style.cssText = 'font-size:20px;padding:8px 16px;color:#8af;background:#222;border:1px solid #8af;' +
                            'cursor:pointer;display:inline-block;text-decoration:none';
    var about = document.createElement('p');
    about.textContent = text;
    about.style.cssText = 'margin:6px 0';
    box.appendChild(chooser);
    box.appendChild(about);
    return { box: box, chooser: chooser };
  }

  // Calls startOrvale2 now, or once ORVALE2 is chosen.
  function then(startOrvale2) {
    if (location.search || remembered()) {
      remember();
      startOrvale2();
      return;
    }
    var choice = document.createElement('div');
    choice.id = 'choice';
    choice.className = 'controls';
    choice.style.cssText = 'position:fixed;inset:0;z-index:10;background:#111;display:flex;flex-direction:column;' +
                           'align-items:center;justify-content:center;text-align:center;padding:16px';
    var lesson = option('button', 'ORVALE2',
                        'The lesson: a tiny network learns the mixing of the primary colours while every number of each step is shown.');
    var environment = option('a', 'The application environment',
                             'START and its programs on your own data: upload a CSV file, make a worksheet, ' +
                             'create and train a network, use it, download the answers.');
    lesson.chooser.id = 'choose-orvale2';
    environment.chooser.id = 'choose-environment';
    environment.chooser.href = 'environment.html';
    lesson.chooser.addEventListener('click', function () {
      remember();
      choice.remove();
      startOrvale2();
    });
    choice.appendChild(lesson.box);
    choice.appendChild(environment.box);
    document.body.appendChild(choice);
  }

  return { then: then };
})();
