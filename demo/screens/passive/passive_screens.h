// The demonstration's passive screens: the logo, the version and credits screens, and the four
// help screens of "GETTING STARTED". Each draws a fixed picture and returns after its wait.
#pragma once

namespace demo {

// The suite's logo for about two seconds; keys typed meanwhile are discarded; back to the text
// screen.
void LogoScreen();
void VersionScreen();
void CreditsScreen();
void IntroductionScreen();
void WhoCaresScreen();
void UsingThisProgramScreen();
void LearningTheAlgorithmScreen();

}  // namespace demo
