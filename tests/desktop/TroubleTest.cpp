#include <orvnetwork/client/LinkSnapshot.h>
#include <orvnetwork/transport/LinkFailure.h>

#include "Desktop.h"
#include <devserver/faults/Faults.h>

#include <examples/classroom/Explain.h>
#include <examples/classroom/Language.h>
#include <orvnetwork_qt/Convert.h>
#include <orvnetwork_qt/CourseListModel.h>
#include <orvnetwork_qt/LinkObject.h>
#include <orvnetwork_qt/SessionObject.h>

#include <QElapsedTimer>
#include <QSet>
#include <utility>

namespace classroom::trouble_test {
namespace {

using orv::qt::CourseListModel;
using orv::qt::LinkObject;

/// There is no such server, and none of this machine, to which no proxy would be asked for the way.
const QString kElsewhere = QStringLiteral("ws://192.0.2.1:8080");

TEST_F(Desktop, CoursesThatDidNotComeAreAskedForAgainByAPerson) {
  server.faults().failRequests(77, "not today", orv::devserver::Faults::kForever, "Course.Get.Items");
  start();
  signIn();
  auto& list = find<QListView>("recorded");
  ASSERT_TRUE(comes("the refusal", [&] { return stateOf(list) == "The server says: not today"; }));
  EXPECT_EQ(phaseOf(list), CourseListModel::Failed);
  auto* const again = list.parentWidget()->findChild<QAbstractButton*>(QStringLiteral("again"));
  ASSERT_TRUE(again->isVisible());
  server.faults().clear();
  QTest::mouseClick(again, Qt::LeftButton);
  ASSERT_TRUE(comes("rows", [&] { return list.model()->rowCount() >= 20; }));
  EXPECT_TRUE(comes("the end of the load", [&] { return stateOf(list).endsWith("so far"); }));
  EXPECT_FALSE(again->isVisible());
  expectServersRows(list);
}

TEST_F(Desktop, ALossIsToldAfterASecondAndAPersonDoesNotHaveToWait) {
  start();
  signIn();
  auto& link = *window().findChild<LinkObject*>();
  bool wasUp = true, isToldAtOnce = false, isTriedByPerson = false;
  QObject::connect(&link, &LinkObject::changed, &window(), [&] {
    if (!link.isUp() && std::exchange(wasUp, false)) isToldAtOnce = isShown("banner");
    isTriedByPerson |= link.snapshot().starter == orv::LinkStarter::Person;
  });
  QElapsedTimer time;
  time.start();
  server.stop();
  ASSERT_TRUE(comes("the banner", [this] { return isShown("banner"); }));
  EXPECT_FALSE(isToldAtOnce);
  EXPECT_GE(time.elapsed(), 900);
  EXPECT_FALSE(isTriedByPerson);
  ASSERT_TRUE(comes("the button", [this] { return isShown("tryNow"); }));
  EXPECT_TRUE(comes("an attempt of the person's", [&] {
    if (isShown("tryNow")) click("tryNow");
    return isTriedByPerson;
  }));
}

TEST_F(Desktop, TheProxyThatIsSetIsTheWayToTheServer) {
  preferences.server = kElsewhere;
  preferences.proxy = QStringLiteral("http://127.0.0.1:1");
  start();
  ASSERT_TRUE(comes("the banner", [this] { return isShown("banner"); }));
  EXPECT_TRUE(comes("its reason", [this] { return shown("what") == "The proxy cannot be reached"; }))
      << shown("what").toStdString();
  EXPECT_FALSE(find<QWidget>("banner").property("grave").toBool());
}

TEST_F(Desktop, WhatOnlyAPersonCanMendIsMarked) {
  preferences.server = kElsewhere;
  // SOCKS has no room for a name as long as this.
  preferences.proxy =
      QStringLiteral("socks5://%1:word@127.0.0.1:%2").arg(QString(300, 'a')).arg(server.port());
  start();
  EXPECT_TRUE(comes("the mark", [this] {
    return isShown("banner") && find<QWidget>("banner").property("grave").toBool();
  })) << shown("what").toStdString();
  EXPECT_EQ(shown("what"), "The proxy cannot be used");
}

TEST_F(Desktop, AServerThatIsNoneIsToldAndAnotherOneIsTaken) {
  const Preferences good = preferences;
  preferences.server = QStringLiteral("nowhere");
  EXPECT_NE(application.start(preferences), QString());
  preferences = good;
  start();
  signIn();
}

TEST_F(Desktop, ASessionThatIsOverSaysWhy) {
  start();
  signIn();
  server.revokeTokens("100001");
  server.cut({.kind = orv::devserver::Cut::Kind::Reset}, "100001");
  ASSERT_TRUE(comes("the form", [this] { return isShown("signIn"); }));
  EXPECT_EQ(shown("why"), "The session is over: the session is over: sign in again");
  signIn();
}

TEST_F(Desktop, EachTroubleOfALinkHasAText) {
  for (const Language language : {Language::English, Language::Chinese}) {
    setLanguage(language);
    QSet<QString> texts;
    for (int number = 0; number <= static_cast<int>(orv::LinkTrouble::ProxyRefused); ++number) {
      const QString name = orv::qt::text(nameOf(static_cast<orv::LinkTrouble>(number)));
      const QString text = explainTrouble(name);
      EXPECT_FALSE(texts.contains(text)) << name.toStdString() << ": " << text.toStdString();
      texts.insert(text);
    }
  }
}

TEST_F(Desktop, EachEndOfASignInHasAText) {
  using orv::qt::SessionObject;
  setLanguage(Language::English);
  EXPECT_EQ(explainSignIn(SessionObject::SignedIn, {}, 0), "");
  EXPECT_EQ(explainSignIn(SessionObject::Cancelled, {}, 0), "");
  EXPECT_EQ(explainSignIn(SessionObject::SignInRefused, "wrong password", 3),
            "The server says: wrong password");
  EXPECT_TRUE(explainSignIn(SessionObject::SignInRefused, {}, 3).contains("code 3"));
  QSet<QString> texts;
  for (const auto outcome : {SessionObject::NoAnswer, SessionObject::NoUser, SessionObject::NotWritten}) {
    texts.insert(explainSignIn(outcome, QStringLiteral("why"), 0));
  }
  EXPECT_EQ(texts.size(), 3);
  EXPECT_FALSE(texts.contains(QString()));
}

}  // namespace
}  // namespace classroom::trouble_test
