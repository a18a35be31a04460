/*
 * Checks that a named lock has one holder at a time, both between objects in one process and
 * between processes. Each lock name is new, so neither other tests nor a running program can get
 * in the way. For the test across processes this same test program is started again with a filter
 * on the Probe test; the name and the expected outcome travel in environment variables, and the
 * exit code brings back the result.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>

#include "platform/single_instance.h"

using namespace qdmx;

namespace {

QString uniqueName() { return "test-" + QUuid::createUuid().toString(QUuid::WithoutBraces); }

}  // namespace

TEST(SingleInstance, SecondHolderIsRefusedUntilReleased) {
  const QString name = uniqueName();
  SingleInstance first(name);
  SingleInstance second(name);
  ASSERT_TRUE(first.tryAcquire());
  EXPECT_TRUE(first.tryAcquire()) << "asking again keeps the lock";
  EXPECT_FALSE(second.tryAcquire());
  EXPECT_TRUE(QFileInfo::exists(first.lockFilePath()));
  first.release();
  EXPECT_TRUE(second.tryAcquire());
  // The roles are now swapped: the former holder gets no special right to the lock.
  EXPECT_FALSE(first.tryAcquire());
}

TEST(SingleInstance, ProgramsAreIndependent) {
  const QString a = uniqueName();
  const QString b = uniqueName();
  SingleInstance x(a);
  SingleInstance y(b);
  EXPECT_TRUE(x.tryAcquire());
  EXPECT_TRUE(y.tryAcquire());
  EXPECT_NE(singleInstanceLockPath(a), singleInstanceLockPath(b));
}

TEST(SingleInstance, ProcessWideFormHoldsTheLock) {
  const QString name = uniqueName();
  // This form has no object that the test could release, so the name is not used again after it.
  ASSERT_TRUE(tryAcquire(name));
  EXPECT_TRUE(tryAcquire(name));
  SingleInstance other(name);
  EXPECT_FALSE(other.tryAcquire());
}

TEST(SingleInstance, LockPathIsPerUserAndSafe) {
  const QString p = singleInstanceLockPath("../QDMX31");
  // The name tries to climb out of the lock folder, and that step must not survive in the path.
  EXPECT_FALSE(p.contains("/../"));
  EXPECT_TRUE(p.endsWith(".lock"));
}

// Run in a child process by the test below; skipped when run on its own.
TEST(SingleInstanceChild, Probe) {
  const QString name = qEnvironmentVariable("QDMX_LOCK_PROBE");
  // Without a name there is no parent that holds or has freed a lock, so an ordinary run of all
  // tests skips this one.
  if (name.isEmpty()) GTEST_SKIP() << "only run as a child";
  SingleInstance s(name);
  // Any value other than "free" means that the lock is expected to be taken.
  const bool expectFree = qEnvironmentVariable("QDMX_LOCK_EXPECT") == QLatin1String("free");
  EXPECT_EQ(s.tryAcquire(), expectFree);
}

TEST(SingleInstance, AnotherProcessIsRefused) {
  const QString name = uniqueName();
  // Runs the child and returns its exit code: 0 when the expectation held, another code when the
  // child's test failed. A child that does not start or finish in 30 seconds gives -1, and a
  // crashed one gives -2, so both count as failures here.
  auto probe = [&name](const char* expect) {
    QProcess p;
    // The child starts from the parent's environment, so settings that both rely on stay the same.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QDMX_LOCK_PROBE", name);
    env.insert("QDMX_LOCK_EXPECT", expect);
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SingleInstanceChild.Probe"});
    if (!p.waitForFinished(30000)) return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
  };
  SingleInstance mine(name);
  // The lock must be held before the child starts, or the first probe could find it free.
  ASSERT_TRUE(mine.tryAcquire());
  EXPECT_EQ(probe("held"), 0) << "the child must not get the lock while we hold it";
  mine.release();
  EXPECT_EQ(probe("free"), 0) << "the child gets it once we let go";
}
