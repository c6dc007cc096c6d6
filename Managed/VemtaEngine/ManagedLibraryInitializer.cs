namespace VemtaEngine
{
    // Sets up the engine's managed library in one call: what scripts write to the console goes to
    // the engine's console log from then on. The engine itself never calls it.
    public static class ManagedLibraryInitializer
    {
        public static void Init()
        {
            VemtaLogWriter.Init();
        }
    }
}
