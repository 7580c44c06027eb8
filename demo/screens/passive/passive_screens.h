// The demonstration's passive screens: the logo, the version and credits screens, and the four
// help screens of "GETTING STARTED". Each draws a fixed picture and returns after its wait.
#pragma once

namespace demo {

enum class LogoForm {
    ClosingWait,  // ORVALE2: about two seconds, keys discarded, back to the text screen
    Launcher,     // START: returns at once with the page left up
};

void LogoScreen(LogoForm form);
void VersionScreen();
void CreditsScreen();
void IntroductionScreen();
void WhoCaresScreen();
void UsingThisProgramScreen();
void LearningTheAlgorithmScreen();

}  // namespace demo
