using VemtaEngine;
using VemtaTesting;

// An enemy whose object cannot serve its brain mode or its type falls back to what it can, and
// says so once per kind of enemy and level.
class EnemyNeedsTests
{
    delegate EnemyController EnemyMaker(int type, System.Action<GameObject> before);

    [Test]
    void AFiringModeWithoutAModuleThatReceivesTheFireChases()
    {
        OncePerLevel.NewLevel();
        EnemyFixture.CentralObject(true);
        // attack module, mode asked, mode kept
        object[][] cases =
        {
            new object[] { (EnemyMaker)EnemyFixture.Enemy<MeleeAttack>, 1, 0 },
            new object[] { (EnemyMaker)EnemyFixture.Enemy<MeleeAttack>, 2, 0 },
            new object[] { (EnemyMaker)EnemyFixture.Enemy<RangedAttack>, 1, 1 },
            new object[] { (EnemyMaker)EnemyFixture.Enemy<AreaAttack>, 2, 2 },
            new object[] { (EnemyMaker)EnemyFixture.Enemy<MeleeAttack>, 0, 0 },
        };
        for (int i = 0; i < cases.Length; ++i)
        {
            int asked = (int)cases[i][1], kept = (int)cases[i][2];
            string kind = "Kind " + i;
            for (int copy = 0; copy < 2; ++copy)
            {
                EnemyController enemy = ((EnemyMaker)cases[i][0])(0, body =>
                {
                    body.name = kind;
                    body.GetComponent<EnemyController>().brainMode = asked;
                });
                Assert.AreEqual(kept, enemy.brainMode, kind + " asked for mode " + asked);
            }
            LogCapture.Take(LogType.Error, GameNames.Logs.EnemyModeUnserved + kind + ", mode " + asked, kept == asked ? 0 : 1);
        }

        // The next level names it again.
        OncePerLevel.NewLevel();
        EnemyFixture.CentralObject(true);
        EnemyFixture.Enemy<MeleeAttack>(0, body =>
        {
            body.name = "Kind 0";
            body.GetComponent<EnemyController>().brainMode = 1;
        });
        LogCapture.Take(LogType.Error, GameNames.Logs.EnemyModeUnserved + "Kind 0", 1);
    }

    [Test]
    void AModelWithoutTheClipsOfItsTypePlaysTheDefaultRules()
    {
        OncePerLevel.NewLevel();
        EnemyFixture.CentralObject(true);
        GameObject look = GameObject.Find("Chaser Clips");
        Assert.IsNotNull(look, "the fixture's model plays walk and attack");
        // type, clip rules kept, a clip the model lacks, the type set by a script after the set-up
        object[][] cases =
        {
            new object[] { 0, 0, null, false },
            new object[] { 17, 17, null, false },
            new object[] { 1, EnemyController.DefaultClipRules, GameNames.Animations.Crawl, false },
            new object[] { 12, EnemyController.DefaultClipRules, GameNames.Animations.Crawl, false },
            new object[] { 18, EnemyController.DefaultClipRules, GameNames.Animations.Idle, false },
            new object[] { 3, EnemyController.DefaultClipRules, GameNames.Animations.Loop, false },
            new object[] { 12, EnemyController.DefaultClipRules, GameNames.Animations.Crawl, true },
        };
        foreach (object[] row in cases)
        {
            int type = (int)row[0], kept = (int)row[1];
            string lacking = (string)row[2];
            bool late = (bool)row[3];
            string kind = null;
            for (int copy = 0; copy < 2; ++copy)
            {
                EnemyController enemy = EnemyFixture.Enemy<MeleeAttack>(late ? 0 : type, body =>
                {
                    GameObject model = (GameObject)Object.Instantiate(look);
                    model.transform.parent = body.transform;
                    body.GetComponent<EnemyController>().model = model;
                });
                if (late)
                    enemy.enemyType = type;
                kind = enemy.name;
                enemy.Activate();
                enemy.SetMoveDirection(Vector3.right);
                for (int step = 0; step < 10; ++step)
                {
                    enemy.FixedStep();
                    enemy.FrameStep();
                }
                Assert.AreEqual(kept, enemy.ClipType, "type " + type);
                if (kept != EnemyController.DefaultClipRules)
                    Assert.IsTrue(enemy.clips.isPlaying, "type " + type + " walks with its own clip");
            }
            Assert.AreEqual(0, LogCapture.Count(LogType.Error, "could not be played"), "type " + type + " asks for no missing clip");
            int lines = lacking == null ? 0 : 1;
            LogCapture.Take(LogType.Error, GameNames.Logs.EnemyClipsMissing + kind + ", type " + type + " plays \"" + lacking, lines);
        }
    }
}
